#include "diagnostics/json_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "diagnostics/os_error.h"

namespace wendmoor::diagnostics {
namespace {

// Writes all of `bytes` to a new or truncated file; the error is errno.
int write_file(const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  // The marker must survive a power loss right after start-up, or that
  // incident would go uncounted.
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<Json> read_json_value(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

Result<void> atomic_json_value(const std::filesystem::path& path, const OrderedJson& value) {
  if (!path.has_filename()) return fail("missing parent directory");
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(with_context("create diagnostics directory", ec));
  }

  std::string bytes;
  try {
    bytes = value.dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
  } catch (const OrderedJson::exception& error) {
    return fail(std::string("serialize diagnostics state: ") + error.what());
  }

  std::filesystem::path temporary = path;
  temporary.replace_extension("tmp");
  if (int error = write_file(temporary, bytes); error != 0)
    return fail(with_context("write diagnostics state", error));
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    return fail(with_context("replace diagnostics state", errno));
  return {};
}

}  // namespace wendmoor::diagnostics
