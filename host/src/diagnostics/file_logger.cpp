/*
 * Writes diagnostic lines to the current log file under a mutex. When an incoming line would push
 * that file past the size limit, the file is first renamed to a timestamped name. log filters with
 * accepts and formats the line with the injected clock's time. rotate_before_append then checks
 * the file size with stat before append_to_file adds the line.
 */
#include "diagnostics/file_logger.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "common/file_io.h"
#include "system/files.h"

namespace wendmoor::diagnostics {

std::int64_t unix_seconds(std::chrono::system_clock::time_point time) {
  return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

std::string rotated_file_name(std::int64_t seconds, unsigned clash) {
  char stamp[64];
  std::size_t length = format_rotation_stamp(stamp, sizeof stamp, seconds);
  std::string name(kLogBaseName);
  name += '_';
  name.append(stamp, length);
  if (clash > 0) name += "." + std::to_string(clash);
  name += ".log";
  return name;
}

FileLogger::FileLogger(std::filesystem::path directory, Clock clock, std::uint64_t max_file_size)
    : directory_(std::move(directory)),
      current_(directory_ / (std::string(kLogBaseName) + ".log")),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      max_file_size_(max_file_size) {}

bool FileLogger::accepts(Level level, std::string_view target) noexcept {
  return level >= Level::Info && target == kLogTarget;
}

void FileLogger::log(Level level, std::string_view target, std::string_view message) {
  if (!accepts(level, target)) return;
  std::lock_guard lock(mutex_);
  std::int64_t now = unix_seconds(clock_());
  // Leaves 64 bytes of room beyond the target and message for the rest of the line; the string is
  // then shrunk to the length the formatter reports.
  std::string line(target.size() + message.size() + 64, '\0');
  line.resize(format_log_line(line.data(), line.size(), now, target, level, message));
  rotate_before_append(line.size(), now);
  (void)append_to_file(current_.c_str(), line.data(), line.size());  // logging never reaches the user
}

void FileLogger::rotate_before_append(std::uint64_t incoming, std::int64_t now) {
  struct stat info {};
  if (::stat(current_.c_str(), &info) != 0) return;
  auto size = static_cast<std::uint64_t>(info.st_size);
  // With a limit of 1,048,576, a 1,048,500-byte file and a 100-byte line cause a rotation. An
  // empty file never rotates, even for a longer line.
  if (size == 0 || size + incoming <= max_file_size_) return;
  // A taken name (two rotations within a second) moves on to the next
  // alternative rather than replacing the older file.
  for (unsigned clash = 0; clash < 1000; ++clash) {
    int error = rename_no_replace(current_, directory_ / rotated_file_name(now, clash));
    if (error != EEXIST) return;
  }
}

}  // namespace wendmoor::diagnostics
