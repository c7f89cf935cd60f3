#include "data_files/directories.h"

#include "app/app.h"
#include "common/error_texts.h"
#include "data_files/atomic_write.h"
#include "data_files/backups.h"
#include "data_files/documents.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"
#include "data_files/location.h"
#include "data_files/revision_reader.h"
#include "data_files/selected_path.h"

#include "common/try.h"
#include "data_files/directory_selection.h"

namespace wendmoor::data_files {
namespace {

// After the new folder is recorded, the old folder's primary file goes, so the
// data lives in one folder only. Never when both names reach the same folder:
// that file is the one just written. Nor when the program could not read it:
// that is what the recovery screen was shown for, and the user may still
// repair it by hand; it no longer counts as primary data in the old folder.
Result<void> remove_old_primary(const fs::path& old_folder, const fs::path& new_folder) {
  if (same_folder(old_folder, new_folder)) return {};
  const fs::path old_primary = old_folder / kPrimaryFileName;
  if (!can_inspect(old_primary)) return {};
  if (!read_revision(old_primary)) return {};
  const std::optional<FolderLock> lock =
      TRY(lock_existing_folder(old_folder, "新位置已启用，但无法删除旧主数据文件"));
  std::error_code ec;
  fs::remove(old_primary, ec);
  if (ec) return fail(io_error(errors::kOldPrimaryKept, ec));
  return {};
}

}  // namespace

bool same_folder(const fs::path& a, const fs::path& b) {
  if (a == b) return true;
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

Result<InspectedDirectory> inspect_directory(const fs::path& folder) {
  InspectedDirectory found{path_text(folder), nullptr};
  const fs::path primary = folder / kPrimaryFileName;
  if (!can_inspect(primary)) return found;
  found.document = TRY(read_document(primary));
  return found;
}

Result<void> persist_directory(App& app, const fs::path& folder) {
  const fs::path location = TRY(config_path(app));
  std::error_code ec;
  fs::create_directories(location.parent_path(), ec);
  if (ec) return fail(io_error(errors::kConfigFolderNotCreated, ec));
  // Text that is not UTF-8 cannot be stored faithfully; a mangled path would
  // point the program at a folder that does not exist.
  const std::string text = path_text(folder);
  if (text != folder.native()) return fail(io_error(errors::kLocationNotWritten, "the path is not valid UTF-8"));
  return atomic_write(location, Json(text).dump());
}

Result<Json> select_data_directory(App& app) {
  const DialogChoice choice = app.platform.pick_folder();
  if (choice.kind == DialogChoice::Kind::Cancelled) return nullptr;
  const fs::path folder = TRY(selected_path(choice));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail(errors::kNotADirectory.str());
  InspectedDirectory inspected = TRY(inspect_directory(folder));
  const std::uint64_t selection_id = TRY(app.selection.authorize(folder));
  return Json{{"selectionId", selection_id},
              {"directory", std::move(inspected.directory)},
              {"document", std::move(inspected.document)}};
}

Result<void> cancel_data_directory_selection(App& app, std::uint64_t selection_id) {
  TRY(app.selection.take(selection_id));
  return {};
}

Result<void> move_data_directory(App& app, std::uint64_t selection_id, const Json& document, bool replace) {
  // From here on the selection is used up, whatever happens next.
  const fs::path target = TRY(app.selection.take(selection_id));
  const fs::path old_folder = TRY(configured_directory(app));

  const fs::path target_primary = target / kPrimaryFileName;
  {
    const FolderLock lock = TRY(lock_data_folder(target));
    if (can_inspect(target_primary)) {
      if (!replace) return fail(errors::kTargetExists.str());
      TRY(create_backup(app, lock, target));
    }
    TRY(write_document(lock, target_primary, document));
  }
  TRY(persist_directory(app, target));
  return remove_old_primary(old_folder, target);
}

Result<void> use_existing_directory(App& app, std::uint64_t selection_id) {
  const fs::path target = TRY(app.selection.take(selection_id));
  const fs::path target_primary = target / kPrimaryFileName;
  if (!can_inspect(target_primary)) return fail(errors::kNoPrimaryFile.str());
  TRY(read_document(target_primary));

  const fs::path old_folder = TRY(configured_directory(app));
  // The old primary file is about to go and nothing else holds its data: keep
  // it as a safety backup in its own folder first, before anything switches.
  if (!same_folder(old_folder, target) && can_inspect(old_folder / kPrimaryFileName) &&
      read_revision(old_folder / kPrimaryFileName)) {
    const FolderLock lock = TRY(lock_data_folder(old_folder));
    TRY(create_backup(app, lock, old_folder));
  }
  TRY(persist_directory(app, target));
  return remove_old_primary(old_folder, target);
}

}  // namespace wendmoor::data_files
