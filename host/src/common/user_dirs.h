#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace wendmoor {

// Per-application folders following the XDG variables, so tests and users can
// move everything with the environment.
[[nodiscard]] Result<std::filesystem::path> user_config_dir();
[[nodiscard]] Result<std::filesystem::path> user_data_dir();
[[nodiscard]] Result<std::filesystem::path> user_log_dir();

// "zh_CN.UTF-8@modifier" → "zh-CN"; null for C, POSIX or an empty value.
[[nodiscard]] std::optional<std::string> normalize_locale(std::string value);

// The first usable locale of LC_ALL, LC_MESSAGES, LANG.
[[nodiscard]] std::optional<std::string> environment_locale();

}  // namespace wendmoor
