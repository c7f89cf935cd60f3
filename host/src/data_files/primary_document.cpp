/*
 * Commands on the configured data folder's primary file: load it as JSON text for the page, save
 * it under a revision check, replace it after a backup, and delete it with its backups. Loading
 * records the served revision and stamp, so a later watch or start view need not read the file
 * again. Both saves go through save_checked, which compares the file's current revision with the
 * caller's expected one under the folder lock and then runs the given write under that same lock.
 */
#include "data_files/primary_document.h"

#include "common/error_texts.h"
#include "common/fresh_memory.h"
#include "app/app.h"
#include "common/try.h"
#include "data_files/atomic_write.h"
#include "data_files/backups.h"
#include "data_files/document_text.h"
#include "data_files/documents.h"
#include "data_files/errors.h"
#include "data_files/file_names.h"
#include "data_files/location.h"
#include "data_files/own_revisions.h"
#include "data_files/revision_reader.h"

namespace wendmoor::data_files {

Result<std::string> load_primary_document_text(App& app) {
  const fs::path folder = TRY(configured_directory(app));
  // Built as text with the folder first. Example with no file:
  // {"directory":"<path>","document":null}.
  std::string answer = R"({"directory":)" + TRY(pretty_json(path_text(folder))) + R"(,"document":)";
  const fs::path primary = folder / kPrimaryFileName;
  if (can_inspect(primary)) {
    FileStamp stamp;
    auto text = TRY_CONTEXT(read_file(primary, &stamp), errors::kDataFileUnreadable);
    auto checked = TRY_CONTEXT(check_document_text(text), errors::kDataFileInvalid);
    // Both records carry the stamp from the read that produced this text, so they describe the
    // same file state.
    note_served_revision(folder, {checked.revision, stamp});
    note_known_document(primary, {checked.revision, stamp});
    // The file's indentation is a third of a ten-year file: the page
    // receives and reads the document without it.
    reserve_populated(answer, answer.size() + checked.json.size() + 1);
    append_compact(answer, checked.json);
  } else {
    // An empty record means no revision was served, so a file appearing later is news to a watch.
    note_served_revision(folder, {});
    answer += "null";
  }
  answer += '}';
  return answer;
}

Result<Json> load_primary_document(App& app) { return parse_json(TRY(load_primary_document_text(app))); }

namespace {

// The revision rule, then the write, under the folder's lock.
template <class Write>
Result<void> save_checked(App& app, const std::optional<std::string>& expected_revision, bool force, Write write) {
  const fs::path folder = TRY(configured_directory(app));
  const fs::path primary = folder / kPrimaryFileName;
  // No file can hold the expected revision: refused without touching the disk.
  if (!force && expected_revision && !can_inspect(primary)) return fail(errors::kRevisionConflict.str());

  // Held from the revision check to the read-back, so a save from another
  // process cannot come in between.
  const FolderLock lock = TRY(lock_data_folder(folder));
  if (!force) {
    if (!can_inspect(primary)) {
      if (expected_revision) return fail(errors::kRevisionConflict.str());
    } else {
      // A primary file that cannot be read or is not valid JSON fails the save rather than being
      // overwritten.
      const std::optional<std::string> current = TRY(read_revision(primary));
      if (current != expected_revision) return fail(errors::kRevisionConflict.str());
    }
  }
  return write(lock, primary);
}

}  // namespace

Result<void> save_primary_document(App& app, const Json& document,
                                   const std::optional<std::string>& expected_revision, bool force) {
  return save_checked(app, expected_revision, force, [&](const FolderLock& lock, const fs::path& primary) {
    return write_document(lock, primary, document);
  });
}

Result<void> save_primary_document_text(App& app, std::string_view text,
                                        const std::optional<std::string>& expected_revision, bool force) {
  return save_checked(app, expected_revision, force, [&](const FolderLock& lock, const fs::path& primary) {
    return write_document_text(lock, primary, text);
  });
}

Result<void> replace_primary_document(App& app, const Json& document) {
  const fs::path folder = TRY(configured_directory(app));
  const FolderLock lock = TRY(lock_data_folder(folder));
  // The backup comes first, with no revision check; if it fails, nothing is written.
  TRY(create_backup(app, lock, folder));
  return write_document(lock, folder / kPrimaryFileName, document);
}

Result<void> delete_saved_data(App& app) {
  const fs::path folder = TRY(configured_directory(app));
  const fs::path primary = folder / kPrimaryFileName;
  const std::optional<FolderLock> lock = TRY(lock_existing_folder(folder, "无法删除主数据文件"));
  std::error_code ec;
  // symlink_status lets a link at that name be removed itself; a missing primary file is not an
  // error.
  if (fs::exists(fs::symlink_status(primary, ec))) {
    fs::remove(primary, ec);
    if (ec) return fail(io_error(errors::kPrimaryNotDeleted, ec));
  }
  const std::vector<fs::path> backups = TRY(backup_files(folder));
  // The loop stops at the first failed removal; backups already removed stay removed.
  for (const fs::path& backup : backups) {
    fs::remove(backup, ec);
    if (ec) return fail(io_error(errors::kBackupNotDeleted, ec));
  }
  return {};
}

}  // namespace wendmoor::data_files
