/*
 * Serves the embedded interface files over HTTP on the loopback address, with one detached thread
 * per connection. run_serve parses the port, binds and listens, then loops: it takes a slot,
 * accepts a connection and starts a thread that runs serve_connection and gives the slot back.
 * serve_connection sets a send timeout and calls answer. answer reads the request head within the
 * deadline, checks the request line and method, looks the target up with resolve_asset and writes
 * one response before the connection is closed. Slots is the only state the accept loop shares
 * with the connection threads.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "cli/headless_platform.h"
#include "cli/http_server.h"
#include "common/embedded_files.h"

namespace wendmoor::cli {
namespace {

// send may write only part of the bytes, so it loops until everything is sent. MSG_NOSIGNAL turns
// a closed peer into an error instead of a SIGPIPE that would end the process.
bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Every response, errors included, carries the same headers. Content-Length is the body's size
// even for HEAD, which sends no body.
std::string response_head(int status, std::string_view reason, std::string_view mime, std::size_t length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  head += "Content-Type: " + std::string(mime) + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "Content-Security-Policy: " + content_security_policy() + "\r\n";
  head += "X-Content-Type-Options: nosniff\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return head;
}

bool send_response(int fd, int status, std::string_view reason, std::string_view body = {},
                   std::string_view mime = "text/plain") {
  return send_all(fd, response_head(status, reason, mime, body.size()) + std::string(body));
}

// Reads up to the end of the request head within the deadline; nothing when
// the client went silent, closed its side early or sent too much. `request`
// keeps what did arrive.
std::optional<std::string> read_request_head(int fd, const ServerLimits& limits, std::string& request) {
  const auto deadline = std::chrono::steady_clock::now() + limits.request_deadline;
  char buffer[4096];
  // Keeps reading until the blank line that ends the head. Anything after it stays in `request`
  // unused.
  while (request.find("\r\n\r\n") == std::string::npos) {
    // The size is checked before each read, so a head may grow past the limit by up to one buffer.
    // For example, 65535 bytes plus a 4096-byte read gives 69631 bytes, which is still accepted if
    // the terminator has arrived.
    if (request.size() >= limits.max_request_bytes) return std::nullopt;
    // The remaining time is recomputed on every pass, so all reads share one deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd entry{fd, POLLIN, 0};
    int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed its side before the head ended.
    if (n <= 0) return std::nullopt;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  return request;
}

void answer(int fd, const ServerLimits& limits) {
  std::string received;
  auto request = read_request_head(fd, limits, received);
  if (!request) {
    // A browser opens spare connections and may send on one only later: a
    // connection that said nothing is closed unanswered, so that the browser
    // takes a new one instead of showing an error for its next page.
    if (!received.empty()) send_response(fd, 400, "Bad Request");
    return;
  }
  // "METHOD TARGET HTTP/1.x", nothing more.
  const std::string line = request->substr(0, request->find("\r\n"));
  const auto first_space = line.find(' ');
  // When there is no first space, npos is carried over so the check below rejects the line.
  const auto second_space = first_space == std::string::npos ? first_space : line.find(' ', first_space + 1);
  // Requires exactly two spaces and a version of 8 characters starting "HTTP/1.". For "GET /
  // HTTP/1.1" the second space is at 5 and the size is 14 = 5 + 9.
  if (second_space == std::string::npos || line.find(' ', second_space + 1) != std::string::npos ||
      !line.substr(second_space + 1).starts_with("HTTP/1.") || line.size() != second_space + 9) {
    send_response(fd, 400, "Bad Request");
    return;
  }
  const std::string method = line.substr(0, first_space);
  const std::string target = line.substr(first_space + 1, second_space - first_space - 1);
  if (method != "GET" && method != "HEAD") {
    send_response(fd, 405, "Method Not Allowed");
    return;
  }
  auto asset = resolve_asset(embedded_files(), target);
  if (!asset) {
    const std::string body = "not found";
    // HEAD gets the 404 headers with the length of "not found" but no body.
    send_all(fd, response_head(404, "Not Found", "text/plain", body.size()) + (method == "GET" ? body : ""));
    return;
  }
  std::string reply = response_head(200, "OK", asset->mime_type, asset->body.size());
  if (method == "GET") reply += asset->body;
  send_all(fd, reply);
}

// Counts the connections being served; the accept loop waits for a free one.
class Slots {
 public:
  explicit Slots(std::size_t count) : free_(count) {}
  void take() {
    std::unique_lock lock(mutex_);
    // The predicate form re-checks `free_` after spurious wakeups.
    changed_.wait(lock, [this] { return free_ > 0; });
    --free_;
  }
  void give_back() {
    {
      std::lock_guard lock(mutex_);
      ++free_;
    }
    // Notifies after the lock is released, so the woken thread does not block on the mutex at
    // once.
    changed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t free_;
};

}  // namespace

// With at most 5 digits the value cannot overflow before the range check. "65536" is rejected,
// "00080" gives 80, and "0" is accepted.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

void serve_connection(int fd, const ServerLimits& limits) {
  // A client that stops reading cannot hold the thread for ever either.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.request_deadline).count();
  // Rounds to at least one second, since a zero timeout would mean none at all; the default 10000
  // ms gives 10 s.
  timeval timeout{static_cast<time_t>(std::max<long long>(seconds, 1)), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  answer(fd, limits);
  ::close(fd);
}

int run_serve(int argc, char** argv) {
  // Used when no port argument is given.
  std::uint16_t port = 1420;
  if (argc > 3) {
    std::cerr << "usage: wendmoor --serve [PORT]\n";
    return 2;
  }
  if (argc == 3) {
    auto parsed = parse_port(argv[2]);
    if (!parsed) {
      std::cerr << "usage: wendmoor --serve [PORT]\n";
      return 2;
    }
    port = *parsed;
  }
  int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) {
    std::cerr << "cannot open a socket: " << std::strerror(errno) << "\n";
    return 1;
  }
  int yes = 1;
  ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from other machines
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 64) != 0) {
    std::cerr << "cannot listen on 127.0.0.1:" << port << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  socklen_t length = sizeof address;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  std::cout << "Serving Wendmoor at http://127.0.0.1:" << ntohs(address.sin_port) << "/" << std::endl;

  const ServerLimits limits;
  Slots slots(limits.max_connections);
  for (;;) {
    // The slot is taken before accept, so at most max_connections threads serve at once; further
    // clients wait in the listen backlog of 64.
    slots.take();
    int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      slots.give_back();
      // Out of descriptors or memory for a moment: wait for connections to
      // end rather than give up the server.
      if (errno != EINTR && errno != ECONNABORTED)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    try {
      // `limits` is copied into the thread. `slots` is captured by reference, which works because
      // this loop never returns.
      std::thread([client, &slots, limits] {
        serve_connection(client, limits);
        slots.give_back();
      }).detach();
    } catch (const std::system_error&) {
      ::close(client);
      slots.give_back();
    }
  }
}

}  // namespace wendmoor::cli
