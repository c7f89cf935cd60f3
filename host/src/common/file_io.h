#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace wendmoor {

// The one file layer of the host: whole-file reads, appends and atomic
// replacement, with the operating system's own error codes, which the callers
// turn into their user-facing texts.

[[nodiscard]] inline std::error_code last_os_error() { return {errno, std::system_category()}; }

// "No such file or directory (os error 2)": the description and the number.
[[nodiscard]] std::string os_error_text(const std::error_code& cause);
// "context: " + os_error_text(cause).
[[nodiscard]] std::string with_cause(std::string_view context, const std::error_code& cause);

[[nodiscard]] std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

// Appends to `path` (created when missing). Async-signal-safe: the crash hook
// uses it. Returns 0 or errno.
int append_to_file(const char* path, const char* bytes, std::size_t length) noexcept;

// Empties an existing file in place.
[[nodiscard]] std::error_code empty_file(const std::filesystem::path& path);

// An advisory lock on a lock file in a folder, held by this process (and
// thread) until destroyed. It excludes every other holder of the same
// folder's lock, in this process or another.
class FolderLock {
 public:
  // Waits for the lock. A folder where the lock file cannot be opened is not
  // writable either: the lock is then not held and the write that follows
  // fails with its own error.
  [[nodiscard]] static FolderLock acquire(const std::filesystem::path& folder);

  // For folders the user picked (exports), which get no lock file of ours:
  // writes there take turns within this process only.
  [[nodiscard]] static FolderLock within_process();

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), in_process_(std::move(other.in_process_)) {
    other.fd_ = -1;
  }
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] bool held() const { return fd_ >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
  std::unique_lock<std::mutex> in_process_;
};

inline constexpr std::string_view kLockFileName = ".wendmoor.lock";

// Where an atomic replacement failed.
enum class WriteStep {
  CreateFolder,    // the target's folder and its missing ancestors
  OpenTemporary,   // creating the temporary file
  WriteTemporary,  // writing and flushing it
  Replace,         // renaming it over the target
};

struct WriteError {
  WriteStep step;
  std::error_code cause;
};

// Writes `bytes` to `temporary_name` in the target's folder, flushes it and
// renames it over the target, then flushes the folder: a crash leaves the old
// file or the new one, never a torn one. The caller holds the folder's lock.
// Whatever stands at the temporary name is removed first and the file is
// created exclusively, never through a symbolic link. A failure leaves no
// temporary file behind (unless even its removal failed).
[[nodiscard]] std::expected<void, WriteError> replace_file(const FolderLock& lock, const std::filesystem::path& target,
                                                           std::string_view bytes, std::string_view temporary_name);

// Creates the folder and its missing ancestors, then takes its lock.
[[nodiscard]] std::expected<FolderLock, std::error_code> lock_folder(
    const std::filesystem::path& folder);

}  // namespace wendmoor
