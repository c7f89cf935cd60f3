#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "common/file_io.h"
#include "common/result.h"

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// Reads a document file only for its `revision` (a string, else none), with
// the same checks and errors as read_document.
[[nodiscard]] Result<std::optional<std::string>> read_revision(const fs::path& path, FileStamp* stamp = nullptr);
[[nodiscard]] Result<std::optional<std::string>> revision_in_text(std::string_view text);

}  // namespace wendmoor::data_files
