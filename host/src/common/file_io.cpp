#include "common/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "common/fresh_memory.h"

namespace wendmoor {
namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // close() can report a delayed write error on some file systems.
  int release_and_close() {
    int closing = fd;
    fd = -1;
    return ::close(closing);
  }
};

// Writes every byte; 0 or errno.
int write_all(int fd, const char* data, std::size_t length) noexcept {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

void sync_directory(const std::filesystem::path& folder) {
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// Opens without waiting for a partner (a named pipe's open blocks until the
// other end appears) and keeps only regular files. The file's own descriptor
// is checked, so nothing can be swapped in between. Async-signal-safe.
// The descriptor, or -errno / -kNotRegular.
constexpr int kNotRegular = 1 << 20;

int open_regular(const char* path, int flags, mode_t mode = 0) noexcept {
  int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    const int error = errno;
    // A folder, a link refused by O_NOFOLLOW, a socket: say what is wrong.
    struct stat info {};
    if ((error == EISDIR || error == ELOOP || error == ENXIO || error == EOPNOTSUPP) && ::lstat(path, &info) == 0 &&
        !S_ISREG(info.st_mode))
      return -kNotRegular;
    return -error;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return -error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return -kNotRegular;
  }
  return fd;
}

std::error_code open_error(int negative) {
  if (negative == -kNotRegular) return make_error_code(FileError::NotRegularFile);
  return {-negative, std::system_category()};
}

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NotRegularFile: return "not a regular file";
    }
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& file_error_category() {
  static const FileErrorCategory category;
  return category;
}

std::string os_error_text(const std::error_code& cause) {
  if (cause.category() != std::system_category() && cause.category() != std::generic_category())
    return cause.message();
  return cause.message() + " (os error " + std::to_string(cause.value()) + ")";
}

std::string with_cause(std::string_view context, const std::error_code& cause) {
  std::string text(context);
  text += ": ";
  text += os_error_text(cause);
  return text;
}

namespace {

FileStamp stamp_of(const struct stat& info) {
  const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim), ns(now)};
}

}  // namespace

std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path, FileStamp* stamp) {
  Fd file{open_regular(path.c_str(), O_RDONLY)};
  if (file.fd < 0) return std::unexpected(open_error(file.fd));
  std::string out;
  // One allocation of the right size: growing a large buffer step by step
  // costs more in fresh pages and copies than the read itself.
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return std::unexpected(last_os_error());
  if (stamp != nullptr) *stamp = stamp_of(info);
  // Straight into the buffer up to the size the file has now; a file that
  // grows meanwhile is read on through a small buffer.
  if (info.st_size > 0) {
    const auto expected = static_cast<std::size_t>(info.st_size);
    reserve_populated(out, expected);
    std::error_code error;
    out.resize_and_overwrite(expected, [&](char* data, std::size_t size) {
      std::size_t got = 0;
      while (got < size) {
        const ssize_t n = ::read(file.fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = last_os_error();
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      return got;
    });
    if (error) return std::unexpected(error);
    if (out.size() < expected) return out;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_os_error());
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::expected<bool, std::error_code> file_holds(const std::filesystem::path& path, std::string_view bytes) {
  Fd file{open_regular(path.c_str(), O_RDONLY)};
  if (file.fd < 0) return std::unexpected(open_error(file.fd));
  char buffer[65536];
  std::size_t at = 0;
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(last_os_error());
    if (n == 0) return at == bytes.size();
    const auto got = static_cast<std::size_t>(n);
    if (got > bytes.size() - at || bytes.compare(at, got, std::string_view(buffer, got)) != 0) return false;
    at += got;
  }
}

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return stamp_of(info);
}

int append_to_file(const char* path, const char* bytes, std::size_t length) noexcept {
  int fd = open_regular(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd == -kNotRegular) return EINVAL;
  if (fd < 0) return -fd;
  int error = write_all(fd, bytes, length);
  ::close(fd);
  return error;
}

std::error_code empty_file(const std::filesystem::path& path) {
  // Checked before truncating: O_TRUNC has its effect at the open.
  Fd file{open_regular(path.c_str(), O_WRONLY)};
  if (file.fd < 0) return open_error(file.fd);
  if (::ftruncate(file.fd, 0) != 0) return last_os_error();
  return {};
}

namespace {

// Blocks until the lock is taken.
std::error_code lock_exclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return last_os_error();
  return {};
}

}  // namespace

std::expected<FolderLock, std::error_code> FolderLock::acquire(const std::filesystem::path& folder) {
  // The folder itself is the lock: no file of ours in it for a sync engine to
  // copy, one lock for every process on the machine whatever its environment,
  // and every way to the folder (a link, a relative path) meets the same one.
  Fd directory{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (directory.fd < 0) return std::unexpected(last_os_error());
  if (auto error = lock_exclusive(directory.fd)) return std::unexpected(error);

  // Earlier versions locked a file in the folder; while one may still be
  // running, its lock is taken too. Never created, never through a link, and
  // anything else at that name is not a lock of ours.
  const std::filesystem::path legacy = folder / kLegacyLockFileName;
  Fd file{open_regular(legacy.c_str(), O_RDONLY | O_NOFOLLOW)};
  if (file.fd >= 0) {
    if (auto error = lock_exclusive(file.fd)) return std::unexpected(error);
  }
  FolderLock lock(std::exchange(directory.fd, -1));
  lock.legacy_fd_ = std::exchange(file.fd, -1);
  return lock;
}

FolderLock FolderLock::within_process() {
  static std::mutex exports;
  FolderLock lock(-1);
  lock.in_process_ = std::unique_lock(exports);
  return lock;
}

FolderLock::~FolderLock() {
  // Closing releases the lock.
  if (legacy_fd_ >= 0) ::close(legacy_fd_);
  if (fd_ >= 0) ::close(fd_);
}

std::expected<FolderLock, WriteError> lock_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::unexpected(WriteError{WriteStep::CreateFolder, ec});
  auto lock = FolderLock::acquire(folder);
  if (!lock) return std::unexpected(WriteError{WriteStep::Lock, lock.error()});
  return std::move(*lock);
}

std::expected<void, WriteError> replace_file(const FolderLock&, const std::filesystem::path& target,
                                             std::string_view bytes, std::string_view temporary_name) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::filesystem::path temporary = folder / temporary_name;
  auto failed = [&temporary](WriteStep step, int error) {
    ::unlink(temporary.c_str());
    return std::unexpected(WriteError{step, {error, std::system_category()}});
  };

  // Holding the folder's lock, whatever stands at the temporary name is a
  // leftover of a killed write or something planted; exclusive creation
  // never follows a link to a file elsewhere.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
    return std::unexpected(WriteError{WriteStep::OpenTemporary, last_os_error()});
  Fd file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (file.fd < 0) return std::unexpected(WriteError{WriteStep::OpenTemporary, last_os_error()});

  // Flushed before the rename, so a power cut leaves either the old file or
  // the complete new one, never an empty one.
  if (int error = write_all(file.fd, bytes.data(), bytes.size()); error != 0)
    return failed(WriteStep::WriteTemporary, error);
  if (::fsync(file.fd) != 0) return failed(WriteStep::WriteTemporary, errno);
  if (file.release_and_close() != 0) return failed(WriteStep::WriteTemporary, errno);

  if (::rename(temporary.c_str(), target.c_str()) != 0) return failed(WriteStep::Replace, errno);
  sync_directory(folder);
  return {};
}

}  // namespace wendmoor
