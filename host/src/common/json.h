#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/result.h"

namespace wendmoor {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects accepted anywhere. The program's
// own documents are a few levels deep; the limit keeps every recursive walk
// (copies, comparisons, the writers) and the indented output bounded.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Two-space indent, members in ascending byte order (std::map), raw UTF-8,
// no final newline: the format of every document file the host writes.
[[nodiscard]] Result<std::string> pretty_json(const Json& value);

// Parses text; the error is the parser's own description. Deeper nesting
// than kMaxJsonDepth is refused before any of it is built.
[[nodiscard]] Result<Json> parse_json(std::string_view text);

// The parser's error for a text nested deeper than kMaxJsonDepth.
[[nodiscard]] std::string too_deep_message();

// A command's answer that is JSON text already (a document passed through as
// it was read) travels as a binary value and is written out unchanged.
[[nodiscard]] Json json_text_answer(std::string_view json);
// The answer as compact JSON text; invalid UTF-8 in strings becomes U+FFFD.
[[nodiscard]] std::string answer_text(const Json& answer);

// Refuses text the library's reader would misread (a NUL byte ends its input).
[[nodiscard]] Result<void> check_json_text(std::string_view text);

}  // namespace wendmoor
