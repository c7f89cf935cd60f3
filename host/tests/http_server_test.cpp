/*
 * Tests the command-line HTTP server in three ways: parsing port text, serving single connections
 * over a Unix socket pair, and running the real binary in a child process with a low descriptor
 * limit. serve_one runs serve_connection on one end of the pair in a thread, while a client
 * function from the test writes to the other end. It then reads everything the server sends until
 * the server's side ends, so each case can check the reply and the elapsed time against the
 * request deadline. send_text suppresses SIGPIPE, so a client that writes after the server has
 * closed gets a failed send instead of ending the test process.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/http_server.h"

namespace wendmoor::cli {
namespace {

using namespace std::chrono_literals;

TEST(HttpServer, PortArgument) {
  struct Case {
    const char* text;
    std::optional<std::uint16_t> port;
  };
  // The table covers both ends of the 16-bit range, with "65536" one past the largest port. It
  // also covers texts the parser must refuse whole: trailing letters, an inner space, empty text,
  // signs, hex and overflow.
  const std::vector<Case> cases = {
      {"0", 0},        {"1420", 1420},   {"65535", 65535}, {"65536", std::nullopt}, {"1420abc", std::nullopt},
      {"14 20", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt}, {"+80", std::nullopt},
      {"0x50", std::nullopt},  {"999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_port(c.text), c.port) << '"' << c.text << '"';
}

// One connection served over a socket pair; `client` plays the browser.
struct Exchange {
  std::string reply;
  std::chrono::milliseconds took{};
};

Exchange serve_one(const std::function<void(int)>& client, const ServerLimits& limits) {
  int pair[2];
  // Both ends are close-on-exec. pair[0] goes to the server thread and pair[1] stays with the test
  // as the client side.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const auto start = std::chrono::steady_clock::now();
  // The clock starts before the thread, so `took` includes the server's whole wait for a request.
  // This function never closes pair[0], so the read loop below ends only when the server side
  // closes or shuts down its end, or recv fails.
  std::thread server([fd = pair[0], limits] { serve_connection(fd, limits); });
  client(pair[1]);
  Exchange e;
  char buffer[4096];
  // Appends until recv returns 0 or -1, so the reply holds every byte the server wrote before
  // ending the stream.
  for (ssize_t n; (n = ::recv(pair[1], buffer, sizeof buffer, 0)) > 0;) e.reply.append(buffer, static_cast<std::size_t>(n));
  // The join comes after the read has ended and before the time is taken, so `took` covers the
  // server's work from start to finish.
  server.join();
  e.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ::close(pair[1]);
  return e;
}

// The server may already have given up on a slow client: no SIGPIPE.
bool send_text(int fd, std::string_view text) {
  // A short send counts as failure, as does an error. MSG_NOSIGNAL turns a write to a closed peer
  // into EPIPE instead of a signal.
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

TEST(HttpServer, UnfinishedRequestsNeverGetAFile) {
  ServerLimits limits;
  // At 600 ms, the byte-at-a-time client below runs past the deadline: 18 bytes at 100 ms each
  // take about 1.8 s. The 5 s bound then shows that the server gave up instead of waiting out the
  // client.
  limits.request_deadline = 600ms;
  struct Case {
    const char* what;
    std::function<void(int)> client;
  };
  const std::vector<Case> cases = {
      {"line cut short, then a half-close", [](int fd) { send_text(fd, "GET / HT"); ::shutdown(fd, SHUT_WR); }},
      {"line cut short, then silence", [](int fd) { send_text(fd, "GET / HT"); }},
      {"whole line but no end of the head", [](int fd) { send_text(fd, "GET / HTTP/1.1\r\n"); ::shutdown(fd, SHUT_WR); }},
      {"one byte at a time, too slowly",
       [](int fd) {
         for (char c : std::string_view("GET / HTTP/1.1\r\n\r\n")) {
           // Stops once the server has closed, because send_text then fails instead of raising
           // SIGPIPE.
           if (!send_text(fd, std::string_view(&c, 1))) break;
           std::this_thread::sleep_for(100ms);
         }
       }},
      {"no version", [](int fd) { send_text(fd, "GET /\r\n\r\n"); }},
      {"extra words", [](int fd) { send_text(fd, "GET / HTTP/1.1 x\r\n\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange e = serve_one(c.client, limits);
    EXPECT_FALSE(e.reply.starts_with("HTTP/1.1 200")) << e.reply.substr(0, 40);
    // Either no answer or a 400 passes; each case is held only to never being served a file.
    EXPECT_TRUE(e.reply.empty() || e.reply.starts_with("HTTP/1.1 400")) << e.reply.substr(0, 40);
    EXPECT_LT(e.took, 5s);
  }
}

// Browsers open spare connections ahead of use; one that stays silent past
// the deadline is closed without an answer, never with an error the browser
// would show for its next page.
TEST(HttpServer, SilentConnectionIsClosedUnanswered) {
  ServerLimits limits;
  limits.request_deadline = 300ms;
  // The client sends nothing and keeps its end open, so only the deadline can end the server's
  // read.
  Exchange e = serve_one([](int) {}, limits);
  EXPECT_EQ(e.reply, "");
}

TEST(HttpServer, AnswersAWholeRequest) {
  Exchange e = serve_one([](int fd) { send_text(fd, "GET /no-such-file.js HTTP/1.1\r\nHost: x\r\n\r\n"); }, {});
  // Without an embedded interface (unit-test builds) the fallback may find
  // nothing; either way the request was understood.
  EXPECT_TRUE(e.reply.starts_with("HTTP/1.1 200") || e.reply.starts_with("HTTP/1.1 404")) << e.reply.substr(0, 40);
  // A whole, well-formed request with another method must get a 405, not the 400 given to
  // unreadable requests.
  Exchange post = serve_one([](int fd) { send_text(fd, "POST / HTTP/1.1\r\n\r\n"); }, {});
  EXPECT_TRUE(post.reply.starts_with("HTTP/1.1 405")) << post.reply.substr(0, 40);
}

// The real server with few file descriptors: running out of them while
// idle clients hold connections must not end it.
TEST(HttpServer, SurvivesRunningOutOfDescriptors) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    // The soft and hard limits are both 24, so the 40 idle connections below are more than the
    // server can hold at once.
    struct rlimit few {24, 24};
    ::setrlimit(RLIMIT_NOFILE, &few);
    ::execl(WENDMOOR_BINARY, WENDMOOR_BINARY, "--serve", "0", nullptr);
    // Reached only if execl fails. _Exit ends the forked child without running the parent's exit
    // handlers or test teardown.
    std::_Exit(127);
  }
  ::close(out[1]);
  std::string banner;
  char c;
  while (banner.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) banner += c;
  // The banner is read one byte at a time up to its first newline, so nothing after that line is
  // consumed. The port is the text after the banner's last colon, because "--serve 0" lets the
  // system pick the port.
  const auto colon = banner.rfind(':');
  ASSERT_NE(colon, std::string::npos) << banner;
  const int port = std::stoi(banner.substr(colon + 1));

  auto connect_to_server = [port] {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  };
  std::vector<int> idle;
  // Failed connects are stored as -1 and skipped when closing.
  for (int i = 0; i < 40; ++i) idle.push_back(connect_to_server());
  std::this_thread::sleep_for(500ms);  // the server meets its descriptor limit
  for (int fd : idle)
    if (fd >= 0) ::close(fd);

  // Once the idle connections are gone, it answers again.
  std::string reply;
  // Retries every 100 ms, for up to 20 s, until one recv returns bytes. Only the start of the
  // reply is read, which is enough to check the status line.
  for (auto end = std::chrono::steady_clock::now() + 20s; reply.empty() && std::chrono::steady_clock::now() < end;) {
    int fd = connect_to_server();
    if (fd >= 0) {
      send_text(fd, "HEAD / HTTP/1.1\r\n\r\n");
      char buffer[256];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) reply.assign(buffer, static_cast<std::size_t>(n));
      ::close(fd);
    }
    if (reply.empty()) std::this_thread::sleep_for(100ms);
  }
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so this checks that the server
  // survived without blocking on it.
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the server ended";
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 ")) << reply;
  ::kill(child, SIGTERM);
  ::waitpid(child, &status, 0);
  ::close(out[0]);
}

}  // namespace
}  // namespace wendmoor::cli
