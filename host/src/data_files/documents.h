#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "common/file_io.h"
#include "common/json.h"
#include "common/result.h"

namespace wendmoor::data_files {

namespace fs = std::filesystem;

[[nodiscard]] Result<Json> read_document(const fs::path& path);
// Serialised, written atomically and read back. Without a lock these take the
// target folder's lock themselves.
[[nodiscard]] Result<void> write_document(const fs::path& path, const Json& value);
[[nodiscard]] Result<void> write_document(const FolderLock& lock, const fs::path& path, const Json& value);
// Writes a document given as text: as it is when it is in the file format,
// else through the writer.
[[nodiscard]] Result<void> write_document_text(const FolderLock& lock, const fs::path& path, std::string_view text);
// The document's `revision` when it is a string.
[[nodiscard]] std::optional<std::string> document_revision(const Json& document);

}  // namespace wendmoor::data_files
