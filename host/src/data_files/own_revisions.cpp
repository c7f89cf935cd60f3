#include "data_files/own_revisions.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace wendmoor::data_files {
namespace {

// A watcher looks within moments of a write; a short memory is enough.
constexpr std::size_t kRemembered = 64;

std::mutex guard;
std::deque<std::string>& remembered() {
  static std::deque<std::string> revisions;
  return revisions;
}

struct Served {
  std::filesystem::path folder;
  ServedRevision served;
};
std::optional<Served>& last_served() {
  static std::optional<Served> served;
  return served;
}
std::optional<Served>& last_known() {
  static std::optional<Served> known;
  return known;
}

}  // namespace

void note_own_revision(const std::string& revision) {
  std::lock_guard lock(guard);
  auto& revisions = remembered();
  revisions.push_back(revision);
  if (revisions.size() > kRemembered) revisions.pop_front();
}

bool is_own_revision(const std::string& revision) {
  std::lock_guard lock(guard);
  const auto& revisions = remembered();
  return std::find(revisions.begin(), revisions.end(), revision) != revisions.end();
}

void note_served_revision(const std::filesystem::path& folder, ServedRevision served) {
  std::lock_guard lock(guard);
  last_served() = Served{folder, std::move(served)};
}

std::optional<ServedRevision> served_revision(const std::filesystem::path& folder) {
  std::lock_guard lock(guard);
  const auto& served = last_served();
  if (!served || served->folder != folder) return std::nullopt;
  return served->served;
}

void note_known_document(const std::filesystem::path& file, ServedRevision known) {
  std::lock_guard lock(guard);
  last_known() = Served{file, std::move(known)};
}

std::optional<ServedRevision> known_document(const std::filesystem::path& file) {
  std::lock_guard lock(guard);
  const auto& known = last_known();
  if (!known || known->folder != file) return std::nullopt;
  return known->served;
}

}  // namespace wendmoor::data_files
