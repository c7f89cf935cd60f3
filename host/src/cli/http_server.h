#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The small HTTP server of browser mode: GET and HEAD of the embedded
// interface files on 127.0.0.1.
namespace wendmoor::cli {

struct ServerLimits {
  // From the connection's start to the end of its request head; a client
  // that trickles bytes or goes silent is dropped when it runs out.
  std::chrono::milliseconds request_deadline{10'000};
  std::size_t max_request_bytes = 65'536;
  // Connections served at once; later ones wait in the listen queue.
  std::size_t max_connections = 32;
};

// A port argument: decimal digits only, 0 to 65535.
[[nodiscard]] std::optional<std::uint16_t> parse_port(std::string_view text);

// Reads one request from `fd`, answers it and closes `fd`. A request whose
// head never ends (silence, a half-close, too many bytes) gets 400 or
// nothing, never a file.
void serve_connection(int fd, const ServerLimits& limits = {});

}  // namespace wendmoor::cli
