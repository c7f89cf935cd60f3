#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace wendmoor::data_files {

namespace fs = std::filesystem;

// "<context>: <cause>".
[[nodiscard]] std::string io_error(std::string_view context, const std::error_code& cause);
[[nodiscard]] std::string io_error(std::string_view context, std::string_view cause);

// Path as text for the interface and for error texts; bytes that are not
// UTF-8 become U+FFFD.
[[nodiscard]] std::string path_text(const fs::path& path);

// Whether the path can be inspected (exists and its metadata is readable).
[[nodiscard]] bool can_inspect(const fs::path& path);

}  // namespace wendmoor::data_files
