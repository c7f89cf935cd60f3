/*
 * Makes and lists the safety backups of a folder's primary file. create_backup reads the primary
 * file and writes a copy named with the current millisecond stamp through the atomic replace path,
 * under the folder lock the caller passes in. It then lists the backups through backup_files,
 * oldest first, and removes the oldest ones beyond kBackupsKept.
 */
#include "data_files/backups.h"

#include <algorithm>
#include <chrono>

#include "app/app.h"
#include "common/error_texts.h"
#include "common/try.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"

namespace wendmoor::data_files {

Result<std::vector<fs::path>> backup_files(const fs::path& folder) {
  std::vector<fs::path> found;
  // A folder that is missing, or whose metadata cannot be read, gives an empty list rather than an
  // error.
  if (!can_inspect(folder)) return found;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(io_error(errors::kDataFolderUnreadable, ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error while stepping ends the loop, and the whole listing then fails even if entries were
    // already found.
    if (ec) break;
    const std::string name = it->path().filename().native();
    // Names that are not valid UTF-8 are skipped rather than compared.
    if (!is_valid_utf8(name)) continue;
    if (name.starts_with(kBackupPrefix) && name.ends_with(".json")) found.push_back(it->path());
  }
  if (ec) return fail(io_error(errors::kDataFolderUnreadable, ec));
  // Millisecond stamps have 13 digits until the year 2286, so byte order is age order.
  std::ranges::sort(found, [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return found;
}

Result<void> create_backup(App& app, const FolderLock& lock, const fs::path& folder) {
  const fs::path primary = folder / kPrimaryFileName;
  if (!can_inspect(primary)) return {};

  auto since_epoch = app.platform.now().time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock before the epoch would put a minus sign into the name and break the byte-order sort.
  if (millis < 0) return fail(io_error(errors::kClockInvalid, "time is before the Unix epoch"));

  // For a stamp of 1234567890123 the name is "wendmoor-auto-backup-1234567890123.json".
  const fs::path backup = folder / (std::string(kBackupPrefix) + std::to_string(millis) + ".json");
  // Through the atomic path: a failed or killed copy leaves no truncated
  // backup to take a slot from a good one.
  auto bytes = TRY_CONTEXT(read_file(primary), errors::kBackupFailed);
  if (auto copied = replace_file(lock, backup, bytes, kTemporaryFileName); !copied)
    return fail(io_error(errors::kBackupFailed, copied.error().cause));

  std::error_code ec;
  const std::vector<fs::path> backups = TRY(backup_files(folder));
  // The new backup is in this list. With 3 kept and 5 listed, the excess is 2, so backups[0] and
  // backups[1], the two oldest, are removed.
  if (backups.size() <= kBackupsKept) return {};
  const std::size_t excess = backups.size() - kBackupsKept;
  for (std::size_t i = 0; i < excess; ++i) {
    fs::remove(backups[i], ec);
    // A failed removal stops pruning. The new backup and any removals already done stay as they
    // are.
    if (ec) return fail(io_error(errors::kBackupsNotPruned, ec));
  }
  return {};
}

}  // namespace wendmoor::data_files
