/*
 * Detects changes to a data folder made outside this process: a new revision in the primary file,
 * or new sync-engine conflict copies beside it. OutsideChangeCheck remembers the last revision it
 * saw, the stamp of the file it read it from, and the set of copy names present. Each check
 * compares the folder with that memory and then replaces it, so a difference is reported once.
 * Revisions noted as this process's own update the memory without being reported.
 * read_conflict_copies and set_aside_conflict_copy work on the configured folder, listing copies
 * with their checked text and moving merged ones into a subfolder.
 */
#include "data_files/outside_changes.h"

#include <algorithm>

#include "common/error_texts.h"
#include "common/file_io.h"
#include "common/try.h"
#include "data_files/document_text.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"
#include "data_files/location.h"
#include "data_files/own_revisions.h"
#include "data_files/revision_reader.h"

namespace wendmoor::data_files {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<std::string> list_conflict_copies(const fs::path& folder);

}  // namespace

// The name must start with the stem and end in ".json", and the part between decides. Example:
// "wendmoor-data.sync-conflict-X.json" has the middle ".sync-conflict-X", which matches the first
// form.
bool is_conflict_copy_name(std::string_view name) {
  const std::string_view stem = "wendmoor-data";
  if (!name.starts_with(stem) || !name.ends_with(".json") || name == kPrimaryFileName) return false;
  // 5 is the length of ".json". The stem does not end with any leading part of ".json", so the two
  // checks above keep this length from going negative.
  const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - 5);
  return middle.starts_with(".sync-conflict-") || contains(middle, "conflicted copy") || contains(middle, "-conflict-") ||
         middle.starts_with("-conflict");
}

Json OutsideChange::to_json() const {
  Json answer = Json::object();
  // A missing revision becomes JSON null, so the key is always present.
  answer["revision"] = revision ? Json(*revision) : Json();
  answer["conflictCopies"] = conflict_copies;
  return answer;
}

// The current revision and copies are taken as the baseline, so nothing present at construction is
// reported by the first check.
OutsideChangeCheck::OutsideChangeCheck(fs::path folder) : folder_(std::move(folder)) {
  last_revision_ = current_revision();
  for (const std::string& name : conflict_copies()) copies_seen_.insert(name);
}

// last_stamp_ is seeded from the caller, so current_revision can skip the read when the file has
// not changed since that revision was read.
OutsideChangeCheck::OutsideChangeCheck(fs::path folder, std::optional<std::string> known_revision,
                                       std::optional<FileStamp> known_stamp)
    : folder_(std::move(folder)), last_revision_(std::move(known_revision)), last_stamp_(known_stamp) {
  for (const std::string& name : conflict_copies()) copies_seen_.insert(name);
}

// Returns the primary file's revision now, falling back to last_revision_ when the file is
// unchanged or cannot be read. last_stamp_ moves only on a successful read.
std::optional<std::string> OutsideChangeCheck::current_revision() {
  const fs::path primary = folder_ / kPrimaryFileName;
  // A ten-year file takes tens of milliseconds to read on the window's
  // thread; the one just read is not read again.
  const std::optional<FileStamp> stamp = file_stamp(primary);
  // The remembered revision is reused only when both stamps exist, the remembered one reports
  // settled(), and same_file_as matches; otherwise the file is read.
  if (stamp && last_stamp_ && last_stamp_->settled() && stamp->same_file_as(*last_stamp_)) return last_revision_;
  FileStamp read_stamp;
  // read_stamp describes the very read that produced the revision, so the stamp and the revision
  // stored next stay paired.
  auto revision = read_revision(primary, &read_stamp);
  // A file mid-write or unreadable is no news yet; the next event looks again.
  if (!revision) return last_revision_;
  last_stamp_ = read_stamp;
  return *revision;
}

namespace {

// Lists only the folder's own entries. An iteration error ends the loop with what was gathered so
// far. An entry whose type cannot be determined counts as not a regular file. Sorting gives
// callers a stable order.
std::vector<std::string> list_conflict_copies(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type_error;
    if (is_conflict_copy_name(name) && it->is_regular_file(type_error)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> OutsideChangeCheck::conflict_copies() const { return list_conflict_copies(folder_); }

std::optional<OutsideChange> OutsideChangeCheck::check() {
  OutsideChange change;
  const std::optional<std::string> revision = current_revision();
  // A file whose revision is absent still updates the memory, but only a present revision that is
  // not this process's own is reported.
  if (revision != last_revision_) {
    last_revision_ = revision;
    if (revision && !is_own_revision(*revision)) change.revision = revision;
  }
  std::set<std::string> present;
  for (std::string& name : conflict_copies()) {
    present.insert(name);
    if (!copies_seen_.contains(name)) change.conflict_copies.push_back(name);
  }
  // A copy moved aside and back again is news again.
  copies_seen_ = std::move(present);
  // Nothing is returned when neither a foreign revision nor a new copy was found.
  if (!change.revision && change.conflict_copies.empty()) return std::nullopt;
  return change;
}

// Only failing to resolve the folder fails the whole call; an unreadable or invalid copy becomes
// an entry with an error.
Result<Json> read_conflict_copies(App& app) {
  const fs::path folder = TRY(configured_directory(app));
  Json answer = Json::array();
  for (const std::string& name : list_conflict_copies(folder)) {
    Json entry = {{"name", name}};
    auto text = read_file(folder / name);
    if (!text) {
      entry["error"] = io_error(errors::kDataFileUnreadable.text, text.error());
    } else if (auto checked = check_document_text(*text); !checked) {
      entry["error"] = checked.error();
    } else {
      entry["documentText"] = std::string(checked->json);
    }
    answer.push_back(std::move(entry));
  }
  return answer;
}

Result<void> set_aside_conflict_copy(App& app, const std::string& name) {
  // Besides matching the pattern, a name with '/' is refused so the move stays inside the
  // configured folder.
  if (!is_conflict_copy_name(name) || name.find('/') != std::string::npos) return fail("not a conflict copy: " + name);
  const fs::path folder = TRY(configured_directory(app));
  const fs::path aside = folder / kMergedConflictsFolder;
  std::error_code ec;
  // Succeeds without error when the subfolder already exists.
  fs::create_directories(aside, ec);
  if (ec) return fail(io_error("cannot create " + path_text(aside), ec));
  fs::path target = aside / name;
  // symlink_status makes a dangling link count as taken. Example: if
  // "wendmoor-data.sync-conflict-X.json" exists aside, the next tries are
  // "wendmoor-data.sync-conflict-X-2.json", then "-3".
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
    target = aside / (fs::path(name).stem().string() + "-" + std::to_string(n) + ".json");
  fs::rename(folder / name, target, ec);
  if (ec) return fail(io_error("cannot move " + path_text(folder / name), ec));
  return {};
}

}  // namespace wendmoor::data_files
