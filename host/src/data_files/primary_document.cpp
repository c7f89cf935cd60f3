#include "app/app.h"
#include "common/try.h"
#include "data_files/data_files.h"

namespace wendmoor::data_files {

Result<Json> load_primary_document(App& app) {
  const fs::path folder = TRY(configured_directory(app));
  const fs::path primary = folder / kPrimaryFileName;
  Json document = nullptr;
  if (can_inspect(primary)) document = TRY(read_document(primary));
  return Json{{"directory", path_text(folder)}, {"document", std::move(document)}};
}

Result<void> save_primary_document(App& app, const Json& document,
                                   const std::optional<std::string>& expected_revision, bool force) {
  const fs::path folder = TRY(configured_directory(app));
  const fs::path primary = folder / kPrimaryFileName;
  // No file can hold the expected revision: refused without touching the disk.
  if (!force && expected_revision && !can_inspect(primary)) return fail("REVISION_CONFLICT");

  // Held from the revision check to the read-back, so a save from another
  // process cannot come in between.
  const FolderLock lock = TRY(lock_data_folder(folder));
  if (!force) {
    if (!can_inspect(primary)) {
      if (expected_revision) return fail("REVISION_CONFLICT");
    } else {
      const std::optional<std::string> current = TRY(read_revision(primary));
      if (current != expected_revision) return fail("REVISION_CONFLICT");
    }
  }
  return write_document(lock, primary, document);
}

Result<void> replace_primary_document(App& app, const Json& document) {
  const fs::path folder = TRY(configured_directory(app));
  const FolderLock lock = TRY(lock_data_folder(folder));
  TRY(create_backup(app, lock, folder));
  return write_document(lock, folder / kPrimaryFileName, document);
}

Result<void> delete_saved_data(App& app) {
  const fs::path folder = TRY(configured_directory(app));
  const fs::path primary = folder / kPrimaryFileName;
  // A folder that does not exist has nothing to delete and needs no lock.
  const FolderLock lock = FolderLock::acquire(folder);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(primary, ec))) {
    fs::remove(primary, ec);
    if (ec) return fail(io_error("无法删除主数据文件", ec));
  }
  const std::vector<fs::path> backups = TRY(backup_files(folder));
  for (const fs::path& backup : backups) {
    fs::remove(backup, ec);
    if (ec) return fail(io_error("无法删除安全备份", ec));
  }
  return {};
}

}  // namespace wendmoor::data_files
