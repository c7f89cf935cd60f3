#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace wendmoor {

// The one file layer of the host: whole-file reads, appends and atomic
// replacement, with the operating system's own error codes, which the callers
// turn into their user-facing texts.

[[nodiscard]] inline std::error_code last_os_error() { return {errno, std::system_category()}; }

// What stands at a name the host opens but is not a regular file: a named
// pipe or a device would block the open or the read, a folder or a link
// planted at a lock's name would let the lock lapse.
enum class FileError { NotRegularFile = 1 };
[[nodiscard]] const std::error_category& file_error_category();
[[nodiscard]] inline std::error_code make_error_code(FileError e) { return {static_cast<int>(e), file_error_category()}; }

// "No such file or directory (os error 2)": the description and, for the
// operating system's own errors, the number.
[[nodiscard]] std::string os_error_text(const std::error_code& cause);
// "context: " + os_error_text(cause).
[[nodiscard]] std::string with_cause(std::string_view context, const std::error_code& cause);

// Which file stands at a name and when it last changed. A save that replaces
// the file makes a new inode, a write in place a new change time; so a file
// whose stamp is unchanged need not be read again, provided its times were
// already well in the past when it was read: clocks of file systems are coarse,
// and a write in the same tick as the read would leave the same stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::int64_t taken_ns = 0;  // wall clock when the stamp was taken

  // Same file, same times; when it was taken does not count.
  [[nodiscard]] bool same_file_as(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns && changed_ns == other.changed_ns;
  }
  // Taken long enough after the file's last change that no later write can
  // share its times.
  [[nodiscard]] bool settled() const {
    constexpr std::int64_t kMargin = 2'000'000'000;
    return modified_ns + kMargin < taken_ns && changed_ns + kMargin < taken_ns;
  }
};

// Reads a whole regular file (through links); anything else is refused
// without blocking. `stamp`, when given, receives the stamp of the file
// taken before its first byte was read.
[[nodiscard]] std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path,
                                                                    FileStamp* stamp = nullptr);
// Whether the regular file at `path` holds exactly `bytes`, read a little at a
// time: a check of a file just written needs no second copy of it in memory.
[[nodiscard]] std::expected<bool, std::error_code> file_holds(const std::filesystem::path& path,
                                                              std::string_view bytes);
// The stamp of what stands at `path` now (through links); nothing when it
// cannot be looked at.
[[nodiscard]] std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// Appends to `path` (created when missing); anything but a regular file is
// refused without blocking. Async-signal-safe: the crash hook uses it.
// Returns 0 or errno.
int append_to_file(const char* path, const char* bytes, std::size_t length) noexcept;

// Empties an existing regular file in place.
[[nodiscard]] std::error_code empty_file(const std::filesystem::path& path);

// An advisory lock on a folder, held by this process (and thread) until
// destroyed. It excludes every other holder of the same folder's lock, in this
// process or another, and leaves nothing in the folder.
class FolderLock {
 public:
  // Waits for the lock. Fails when the folder cannot be opened (missing: no
  // such file or directory) or locked.
  [[nodiscard]] static std::expected<FolderLock, std::error_code> acquire(const std::filesystem::path& folder);

  // For folders the user picked (exports), which get no lock of ours: writes
  // there take turns within this process only.
  [[nodiscard]] static FolderLock within_process();

  FolderLock(FolderLock&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        legacy_fd_(std::exchange(other.legacy_fd_, -1)),
        in_process_(std::move(other.in_process_)) {}
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  ~FolderLock();

  [[nodiscard]] bool held() const { return fd_ >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
  int legacy_fd_ = -1;
  std::unique_lock<std::mutex> in_process_;
};

// The lock file earlier versions kept in the folder.
inline constexpr std::string_view kLegacyLockFileName = ".wendmoor.lock";

// Where an atomic replacement failed.
enum class WriteStep {
  CreateFolder,    // the target's folder and its missing ancestors
  Lock,            // opening and locking the folder's lock file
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

// Creates the folder and its missing ancestors (CreateFolder), then takes its
// lock (Lock).
[[nodiscard]] std::expected<FolderLock, WriteError> lock_folder(const std::filesystem::path& folder);

}  // namespace wendmoor
