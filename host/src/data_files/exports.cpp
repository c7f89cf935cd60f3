/*
 * Exports a JSON document to a file the user picks in a save dialog, and reads one from a file
 * picked in an open dialog. A cancelled dialog returns false or null rather than an error.
 */
#include "data_files/exports.h"

#include "app/app.h"
#include "common/try.h"
#include "data_files/documents.h"
#include "data_files/selected_path.h"

namespace wendmoor::data_files {
namespace {

const FileFilter kJsonFilter{"JSON", "json"};

}  // namespace

Result<bool> export_json_document(App& app, const std::string& default_file_name, const Json& document) {
  const DialogChoice choice = app.platform.save_file(kJsonFilter, default_file_name);
  if (choice.kind == DialogChoice::Kind::Cancelled) return false;
  const fs::path path = TRY(selected_path(choice));
  // Written like the primary file: atomic, flushed, read back and compared.
  const FolderLock lock = FolderLock::within_process();
  TRY(write_document(lock, path, document));
  return true;
}

Result<Json> choose_json_document(App& app) {
  const DialogChoice choice = app.platform.open_file(kJsonFilter);
  if (choice.kind == DialogChoice::Kind::Cancelled) return nullptr;
  // Any JSON value is accepted. Read and parse failures carry read_document's data-file error
  // texts.
  return read_document(TRY(selected_path(choice)));
}

}  // namespace wendmoor::data_files
