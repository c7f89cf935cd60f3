#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "common/result.h"

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// A document text checked as the library would read it, without building
// it: `json` is the text without a byte order mark.
struct DocumentText {
  std::string_view json;
  std::optional<std::string> revision;  // the top-level `revision` string
};
// The error is the parser's own description.
[[nodiscard]] Result<DocumentText> check_document_text(std::string_view text);
// Appends checked JSON without the white space between its tokens: the same
// document in fewer bytes for the page to receive and read.
void append_compact(std::string& out, std::string_view json);
// Whether checked JSON is already byte for byte what the document writer
// makes of it.
[[nodiscard]] bool in_file_format(std::string_view json);

}  // namespace wendmoor::data_files
