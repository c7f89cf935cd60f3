#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/utf8.h"

namespace wendmoor::diagnostics {

inline constexpr std::chrono::seconds kLogMaxAge{604'800};
inline constexpr std::uint64_t kLogTotalLimit = 10'485'760;

// Regular files (symbolic links excluded) of `directory` whose names are
// valid UTF-8 and begin with "wendmoor-diagnostics", oldest modification
// first; an unreadable modification time counts as the Unix epoch. An
// unreadable directory gives an empty list.
[[nodiscard]] std::vector<std::filesystem::path> diagnostic_files(const std::filesystem::path& directory);

// Deletes diagnostic files older than seven days, then the oldest ones until
// at most 10 MiB remain. Never fails; errors only leave files in place.
void prune_logs(const std::filesystem::path& directory, std::chrono::system_clock::time_point now);

// Empties every diagnostic file, oldest first, keeping the files. Stops at
// the first one that cannot be opened: "clear diagnostic log: <os error>".
[[nodiscard]] Result<void> clear_logs_at(const std::filesystem::path& directory);

}  // namespace wendmoor::diagnostics
