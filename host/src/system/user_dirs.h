#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace wendmoor {

// The per-application folders of the system's conventions, for the window and
// the command line alike (each system's backend in system/<system>/). On
// Linux they follow the XDG variables, so tests and users can move
// everything with the environment.
[[nodiscard]] Result<std::filesystem::path> user_config_dir();
[[nodiscard]] Result<std::filesystem::path> user_data_dir();
[[nodiscard]] Result<std::filesystem::path> user_log_dir();

// The user's language without a window: on Linux the first usable locale of
// LC_ALL, LC_MESSAGES, LANG.
[[nodiscard]] std::optional<std::string> environment_locale();

// "zh_CN.UTF-8@modifier" → "zh-CN"; null for C, POSIX or an empty value.
[[nodiscard]] std::optional<std::string> normalize_locale(std::string value);

}  // namespace wendmoor
