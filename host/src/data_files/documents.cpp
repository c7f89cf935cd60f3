#include "data_files/documents.h"

#include "common/error_texts.h"
#include "common/file_io.h"
#include "common/try.h"
#include "data_files/atomic_write.h"
#include "data_files/document_text.h"
#include "data_files/errors.h"
#include "data_files/own_revisions.h"
#include "data_files/revision_reader.h"

namespace wendmoor::data_files {
namespace {

// A revision counts only when it is a string; anything else is no revision.
const Json* revision_of(const Json& document) {
  if (!document.is_object()) return nullptr;
  auto it = document.find("revision");
  if (it == document.end() || !it->is_string()) return nullptr;
  return &*it;
}

// The write and its read-back, both under the folder's lock: a write by
// another process in between would fail the comparison.
Result<void> write_serialized(const FolderLock& lock, const fs::path& path, std::string_view text,
                              const std::optional<std::string>& revision) {
  if (revision) note_own_revision(*revision);
  TRY(atomic_write(lock, path, text));
  // The very bytes just serialized are valid JSON with the value's revision;
  // only a file that differs needs reading whole to tell what went wrong.
  if (TRY_CONTEXT(file_holds(path, text), errors::kDataFileUnreadable)) {
    note_known_document(path, {revision, file_stamp(path)});
    return {};
  }
  auto back = TRY_CONTEXT(read_file(path), errors::kDataFileUnreadable);
  if (TRY(revision_in_text(back)) != revision) return fail(errors::kVerifyFailed.str());
  return {};
}

}  // namespace

Result<Json> read_document(const fs::path& path) {
  auto text = TRY_CONTEXT(read_file(path), errors::kDataFileUnreadable);
  auto parsed = TRY_CONTEXT(parse_json(text), errors::kDataFileInvalid);
  return std::move(parsed);
}

Result<void> write_document(const fs::path& path, const Json& value) {
  auto text = TRY_CONTEXT(pretty_json(value), errors::kSerializeFailed);
  const fs::path folder = path.parent_path();
  if (folder.empty()) return fail(errors::kNoParentFolder.str());
  const FolderLock lock = TRY(lock_data_folder(folder));
  return write_serialized(lock, path, text, document_revision(value));
}

Result<void> write_document(const FolderLock& lock, const fs::path& path, const Json& value) {
  auto text = TRY_CONTEXT(pretty_json(value), errors::kSerializeFailed);
  return write_serialized(lock, path, text, document_revision(value));
}

Result<void> write_document_text(const FolderLock& lock, const fs::path& path, std::string_view text) {
  auto checked = TRY_CONTEXT(check_document_text(text), errors::kSerializeFailed);
  if (in_file_format(checked.json)) return write_serialized(lock, path, checked.json, checked.revision);
  auto value = TRY_CONTEXT(parse_json(checked.json), errors::kSerializeFailed);
  return write_document(lock, path, value);
}

std::optional<std::string> document_revision(const Json& document) {
  const Json* revision = revision_of(document);
  if (revision == nullptr) return std::nullopt;
  return revision->get<std::string>();
}

}  // namespace wendmoor::data_files
