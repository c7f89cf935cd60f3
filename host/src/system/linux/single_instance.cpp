#include "system/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "generated/build_settings.h"

namespace wendmoor {
namespace {

constexpr std::string_view kShowRequest = "show\n";
constexpr std::string_view kShownReply = "ok\n";

struct Socket {
  int fd = -1;
  Socket() : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int kept = fd;
    fd = -1;
    return kept;
  }
};

// An abstract address: a leading NUL, then the name; it vanishes with the
// last socket bound to it, so a killed window never blocks the next start.
socklen_t address_of(const std::string& name, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool wait_for(int fd, short events, std::chrono::milliseconds wait) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Whether `fd` answered `expected` within the wait.
bool receive(int fd, std::string_view expected, std::chrono::milliseconds wait) {
  std::string got;
  while (got.size() < expected.size()) {
    if (!wait_for(fd, POLLIN, wait)) return false;
    char buffer[16];
    ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, expected.size() - got.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got == expected;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string InstanceClaim::name_for(const std::filesystem::path& config_folder) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::weakly_canonical(config_folder, ec);
  if (ec) folder = config_folder;
  // FNV-1a keeps the name short whatever the folder's length.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : folder.native()) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(build::kAppId) + "/instance/" + std::to_string(::getuid()) + "/" + hex;
}

InstanceClaim::Outcome InstanceClaim::claim(const std::filesystem::path& config_folder,
                                            std::chrono::milliseconds wait) {
  sockaddr_un address;
  const socklen_t length = address_of(name_for(config_folder), address);
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  // A holder that is just starting or just ending may refuse a connection
  // for a moment; the name is then tried again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    Socket server;
    if (server.fd < 0) return Unavailable{std::strerror(errno)};
    if (::bind(server.fd, raw, length) == 0) {
      if (::listen(server.fd, 8) != 0) return Unavailable{std::strerror(errno)};
      return InstanceClaim(server.release());
    }
    if (errno != EADDRINUSE) return Unavailable{std::strerror(errno)};

    Socket client;
    if (client.fd < 0) return Unavailable{std::strerror(errno)};
    if (::connect(client.fd, raw, length) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // Shown or not, the profile has its window: this start ends either way.
    if (send_all(client.fd, kShowRequest)) (void)receive(client.fd, kShownReply, wait);
    return Forwarded{};
  }
  return Unavailable{"the profile is held by a start that does not answer"};
}

InstanceClaim::~InstanceClaim() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceClaim::answer_one() const {
  int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  const bool asked = receive(fd, kShowRequest, std::chrono::seconds(1));
  if (asked) (void)send_all(fd, kShownReply);
  ::close(fd);
  return asked;
}

}  // namespace wendmoor
