#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/result.h"

namespace wendmoor {

using Json = nlohmann::json;

// Two-space indent, members in ascending byte order (std::map), raw UTF-8,
// no final newline: the format of every document file the host writes.
[[nodiscard]] Result<std::string> pretty_json(const Json& value);

// Parses text; the error is the parser's own description.
[[nodiscard]] Result<Json> parse_json(std::string_view text);

}  // namespace wendmoor
