#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "cli/headless_platform.h"
#include "common/embedded_files.h"

namespace wendmoor::cli {
namespace {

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

std::string response_head(int status, std::string_view reason, std::string_view mime, std::size_t length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  head += "Content-Type: " + std::string(mime) + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "Content-Security-Policy: " + content_security_policy() + "\r\n";
  head += "X-Content-Type-Options: nosniff\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return head;
}

void serve_connection(int fd) {
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const auto line_end = request.find("\r\n");
  const std::string line = request.substr(0, line_end);
  const auto first_space = line.find(' ');
  const auto second_space = line.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) {
    send_all(fd, response_head(400, "Bad Request", "text/plain", 0));
    ::close(fd);
    return;
  }
  const std::string method = line.substr(0, first_space);
  const std::string target = line.substr(first_space + 1, second_space - first_space - 1);
  if (method != "GET" && method != "HEAD") {
    send_all(fd, response_head(405, "Method Not Allowed", "text/plain", 0));
    ::close(fd);
    return;
  }
  auto asset = resolve_asset(embedded_files(), target);
  if (!asset) {
    const std::string body = "not found";
    send_all(fd, response_head(404, "Not Found", "text/plain", body.size()) + (method == "GET" ? body : ""));
    ::close(fd);
    return;
  }
  std::string reply = response_head(200, "OK", asset->mime_type, asset->body.size());
  if (method == "GET") reply += asset->body;
  send_all(fd, reply);
  ::close(fd);
}

}  // namespace

int run_serve(int argc, char** argv) {
  int port = 1420;
  if (argc >= 3) {
    try {
      port = std::stoi(argv[2]);
    } catch (...) {
      port = -1;
    }
    if (port < 0 || port > 65535) {
      std::cerr << "usage: wendmoor --serve [PORT]\n";
      return 2;
    }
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

  for (;;) {
    int client = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      std::cerr << "accept failed: " << std::strerror(errno) << "\n";
      return 1;
    }
    std::thread(serve_connection, client).detach();
  }
}

}  // namespace wendmoor::cli
