#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "diagnostics/log_line.h"

namespace wendmoor::diagnostics {

inline constexpr std::string_view kLogTarget = "wendmoor::diagnostic";
// Every diagnostic file's name begins with this; the current one adds ".log".
inline constexpr std::string_view kLogBaseName = "wendmoor-diagnostics";
inline constexpr std::uint64_t kMaxLogFileSize = 1'048'576;

// The one log output of the program: Info and above, target
// "wendmoor::diagnostic" only, into "wendmoor-diagnostics.log" in the log
// folder. A file that would grow past the size limit is renamed to
// "wendmoor-diagnostics_YYYY-MM-DD_HH-MM-SS.log" (UTC) first; rotated files
// are never deleted here. Write failures are swallowed: logging never
// reaches the user.
class FileLogger {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit FileLogger(std::filesystem::path directory, Clock clock = {},
                      std::uint64_t max_file_size = kMaxLogFileSize);

  [[nodiscard]] static bool accepts(Level level, std::string_view target) noexcept;
  void log(Level level, std::string_view target, std::string_view message);

  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
  [[nodiscard]] const std::filesystem::path& current_file() const { return current_; }

 private:
  void rotate_before_append(std::uint64_t incoming, std::int64_t unix_seconds);

  std::filesystem::path directory_;
  std::filesystem::path current_;
  Clock clock_;
  std::uint64_t max_file_size_;
  std::mutex mutex_;
};

// Name of a rotated file; `clash` > 0 gives the alternative used when that
// name is taken ("..._HH-MM-SS.1.log").
[[nodiscard]] std::string rotated_file_name(std::int64_t unix_seconds, unsigned clash = 0);

[[nodiscard]] std::int64_t unix_seconds(std::chrono::system_clock::time_point time);

}  // namespace wendmoor::diagnostics
