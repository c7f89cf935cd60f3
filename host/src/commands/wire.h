#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

// The command wire between the page's bridge script and the dispatcher,
// without any web view: one message is a JSON line naming the command,
// optionally followed by a line feed and a serialised document that becomes
// the argument `documentText` as it is. A long document goes ahead in parts,
// one message each: "+" ID " " INDEX, a line feed, then the part; the command
// message names them with "parts": {"id": ID, "count": N} and carries the
// last piece itself.
namespace wendmoor::commands {

struct WireLimits {
  // A ten-year document is about 13.5 MB; anything near this is not ours.
  std::size_t max_document_bytes = std::size_t{512} << 20;
  std::size_t max_parts = 4096;
};

// A command message, read whole.
struct WireCall {
  std::string name;
  Json args;  // as sent (an object unless the page erred); `documentText` added
};

// Reads the messages of one page, in the order they were posted, and joins
// a long document's parts. A refused message is answered with an error and
// leaves nothing behind that a later save could pick up: a document is only
// ever made of the parts of one save, complete and in order.
//
// Not thread-safe: one thread feeds it (the window's command thread).
class MessageAssembler {
 public:
  explicit MessageAssembler(WireLimits limits = {}) : limits_(limits) {}

  // A part is acknowledged with std::nullopt; a command message yields its call.
  [[nodiscard]] Result<std::optional<WireCall>> take(std::string message);

  // The page went away (reloaded, or its web process ended): a save it
  // left half sent will never be finished.
  void drop_parts();

  [[nodiscard]] bool holds_parts() const { return !parts_.id.empty(); }

 private:
  struct Parts {
    std::string id;  // empty: none held
    std::size_t count = 0;
    // Joined once, when the last piece comes: growing one string part by
    // part would copy the document again into fresh memory at each doubling.
    std::vector<std::string> pieces;
    std::size_t bytes = 0;
  };

  Result<void> take_part(std::string_view message);
  Result<WireCall> take_call(std::string message);

  WireLimits limits_;
  Parts parts_;
};

// The error reply's text for the page: {"code": CODE or null, "message": TEXT}.
// The page script hands the interface both; the text stays exactly the host's.
[[nodiscard]] std::string wire_error(std::string_view message);

}  // namespace wendmoor::commands
