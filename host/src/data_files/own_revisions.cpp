/*
 * Keeps process-wide memory behind one mutex: a bounded list of revisions this process wrote, plus
 * two single slots recording the latest served revision per folder and the latest known document
 * per file. Writers note revisions, and the folder watcher and loaders query them, possibly from
 * other threads.
 */
#include "data_files/own_revisions.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace wendmoor::data_files {
namespace {

// A watcher looks within moments of a write; a short memory is enough.
constexpr std::size_t kRemembered = 64;

std::mutex guard;
// A function-local static, created on first use.
std::deque<std::string>& remembered() {
  static std::deque<std::string> revisions;
  return revisions;
}

// The latest revision noted for one path, kept until another path's is noted.
struct Noted {
  std::filesystem::path path;
  ServedRevision revision;
};
// One slot: noting a revision for a new path replaces the old path's entry.
std::optional<Noted>& last_served() {
  static std::optional<Noted> served;
  return served;
}
std::optional<Noted>& last_known() {
  static std::optional<Noted> known;
  return known;
}

void note(std::optional<Noted>& slot, const std::filesystem::path& path, ServedRevision revision) {
  std::lock_guard lock(guard);
  slot = Noted{path, std::move(revision)};
}

std::optional<ServedRevision> noted(const std::optional<Noted>& slot, const std::filesystem::path& path) {
  std::lock_guard lock(guard);
  // A different path answers the same as never noted; paths are compared with fs::path equality,
  // not resolved.
  if (!slot || slot->path != path) return std::nullopt;
  return slot->revision;
}

}  // namespace

void note_own_revision(const std::string& revision) {
  std::lock_guard lock(guard);
  auto& revisions = remembered();
  revisions.push_back(revision);
  // Oldest first out: the 65th note drops the first.
  if (revisions.size() > kRemembered) revisions.pop_front();
}

bool is_own_revision(const std::string& revision) {
  std::lock_guard lock(guard);
  const auto& revisions = remembered();
  // A linear search, bounded by the 64 entries kept.
  return std::find(revisions.begin(), revisions.end(), revision) != revisions.end();
}

void note_served_revision(const std::filesystem::path& folder, ServedRevision served) {
  note(last_served(), folder, std::move(served));
}

std::optional<ServedRevision> served_revision(const std::filesystem::path& folder) {
  return noted(last_served(), folder);
}

void note_known_document(const std::filesystem::path& file, ServedRevision known) {
  note(last_known(), file, std::move(known));
}

std::optional<ServedRevision> known_document(const std::filesystem::path& file) { return noted(last_known(), file); }

}  // namespace wendmoor::data_files
