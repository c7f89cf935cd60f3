#include "data_files/documents.h"

#include "common/file_io.h"
#include "common/try.h"
#include "data_files/atomic_write.h"
#include "data_files/document_text.h"
#include "data_files/errors.h"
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
  TRY(atomic_write(lock, path, text));
  auto back = read_file(path);
  if (!back) return fail(io_error("无法读取数据文件", back.error()));
  // The very bytes just serialized are valid JSON with the value's revision;
  // only a file that differs needs parsing to tell what went wrong.
  if (*back == text) return {};
  if (TRY(revision_in_text(*back)) != revision) return fail("写入后的数据校验失败");
  return {};
}

}  // namespace

Result<Json> read_document(const fs::path& path) {
  auto text = read_file(path);
  if (!text) return fail(io_error("无法读取数据文件", text.error()));
  auto parsed = parse_json(*text);
  if (!parsed) return fail(io_error("数据文件不是有效的 JSON", parsed.error()));
  return std::move(*parsed);
}

Result<void> write_document(const fs::path& path, const Json& value) {
  auto text = pretty_json(value);
  if (!text) return fail(io_error("无法序列化数据", text.error()));
  const fs::path folder = path.parent_path();
  if (folder.empty()) return fail("文件路径缺少父目录");
  const FolderLock lock = TRY(lock_data_folder(folder));
  return write_serialized(lock, path, *text, document_revision(value));
}

Result<void> write_document(const FolderLock& lock, const fs::path& path, const Json& value) {
  auto text = pretty_json(value);
  if (!text) return fail(io_error("无法序列化数据", text.error()));
  return write_serialized(lock, path, *text, document_revision(value));
}

Result<void> write_document_text(const FolderLock& lock, const fs::path& path, std::string_view text) {
  auto checked = check_document_text(text);
  if (!checked) return fail(io_error("无法序列化数据", checked.error()));
  if (in_file_format(checked->json)) return write_serialized(lock, path, checked->json, checked->revision);
  auto value = parse_json(checked->json);
  if (!value) return fail(io_error("无法序列化数据", value.error()));
  return write_document(lock, path, *value);
}

std::optional<std::string> document_revision(const Json& document) {
  const Json* revision = revision_of(document);
  if (revision == nullptr) return std::nullopt;
  return revision->get<std::string>();
}

}  // namespace wendmoor::data_files
