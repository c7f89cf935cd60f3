#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/json.h"
#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// The subfolder where conflict copies go once merged; they are never deleted.
inline constexpr std::string_view kMergedConflictsFolder = "merged-conflicts";

// Whether a file name is a sync engine's conflict copy of the primary file:
// "wendmoor-data.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.json" and the other
// engines' "(conflicted copy ...)" and "-conflict-" forms.
[[nodiscard]] bool is_conflict_copy_name(std::string_view name);

// What changed in a data folder since the last look, as the page needs it.
struct OutsideChange {
  // Set when the primary file now holds a revision this process did not write.
  std::optional<std::string> revision;
  // Conflict copies that appeared since the last look.
  std::vector<std::string> conflict_copies;

  [[nodiscard]] Json to_json() const;
};

// Looks at a data folder after its watcher saw something happen. The first
// look is taken at construction: what is there then is not news.
class OutsideChangeCheck {
 public:
  explicit OutsideChangeCheck(fs::path folder);
  // The first look compares the primary file with this revision, the one the
  // page holds (none: no document), so a change made before the watch began
  // is news at the first check. With the stamp of the file that revision was
  // read from, an unchanged file is not read again.
  OutsideChangeCheck(fs::path folder, std::optional<std::string> known_revision,
                     std::optional<FileStamp> known_stamp = std::nullopt);

  // Nothing when every change since the last look was our own (or none).
  [[nodiscard]] std::optional<OutsideChange> check();
  [[nodiscard]] const fs::path& folder() const { return folder_; }

 private:
  std::optional<std::string> current_revision();
  std::vector<std::string> conflict_copies() const;

  fs::path folder_;
  std::optional<std::string> last_revision_;
  std::optional<FileStamp> last_stamp_;  // of the file last_revision_ was read from
  std::set<std::string> copies_seen_;
};

// The conflict copies in the configured data folder: [{name, documentText}]
// for those that pass the document checks, [{name, error}] for the others.
[[nodiscard]] Result<Json> read_conflict_copies(App& app);

// Moves a merged conflict copy into the merged-conflicts subfolder, under a
// free name; the copy itself is kept.
[[nodiscard]] Result<void> set_aside_conflict_copy(App& app, const std::string& name);

}  // namespace wendmoor::data_files
