#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace wendmoor {

// Whole-file reads and writes with the operating system's own error codes,
// which the callers turn into their user-facing texts.
[[nodiscard]] std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

// Creates or truncates `path`, writes every byte and flushes it to the disk.
[[nodiscard]] std::expected<void, std::error_code> write_file_synced(const std::filesystem::path& path,
                                                                     std::string_view bytes);

// Flushes a folder's entries (a rename inside it) to the disk.
void sync_directory(const std::filesystem::path& folder);

[[nodiscard]] inline std::error_code last_os_error() { return {errno, std::system_category()}; }

}  // namespace wendmoor
