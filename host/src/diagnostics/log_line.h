#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Formatting of log lines and rotated file names from Unix seconds. Plain
// arithmetic on caller-supplied buffers, so the crash hook can use it inside
// a signal handler.
namespace wendmoor::diagnostics {

enum class Level : std::uint8_t { Trace, Debug, Info, Warn, Error };

[[nodiscard]] constexpr std::string_view level_name(Level level) noexcept {
  switch (level) {
    case Level::Trace: return "TRACE";
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "ERROR";
}

struct UtcTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

[[nodiscard]] UtcTime utc_time(std::int64_t unix_seconds) noexcept;

// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n". Returns the length
// written, or 0 when `capacity` is too small.
std::size_t format_log_line(char* out, std::size_t capacity, std::int64_t unix_seconds,
                            std::string_view target, Level level, std::string_view message) noexcept;

// "YYYY-MM-DD_HH-MM-SS", the stamp of a rotated log file. Returns the
// length written, or 0 when `capacity` is too small.
std::size_t format_rotation_stamp(char* out, std::size_t capacity, std::int64_t unix_seconds) noexcept;

}  // namespace wendmoor::diagnostics
