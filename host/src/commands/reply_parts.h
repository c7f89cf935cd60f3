#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

// A long answer goes back to the page in parts, as a long document comes in:
// the answer itself is a short notice, "+" ID " " COUNT, that no JSON text
// can be; the page then asks for each part with "-" ID " " INDEX and joins
// them. No single message then carries a ten-year document, and the window's
// thread turns one part at a time into the page's text.
//
// Not thread-safe: the window's main thread alone offers and hands out parts.
namespace wendmoor::commands {

class ReplyParts {
 public:
  static constexpr std::size_t kPartBytes = std::size_t{1} << 20;

  explicit ReplyParts(std::size_t part_bytes = kPartBytes) : part_bytes_(part_bytes) {}

  // The notice that stands for a long answer, which is kept until its last
  // part is taken; nothing for an answer short enough to go as it is (the
  // text is then left as it was).
  [[nodiscard]] std::optional<std::string> offer(std::string&& text);

  // The part a "-" message asks for. Parts are taken in order; the last one
  // ends the answer.
  [[nodiscard]] Result<std::string> take(std::string_view request);

  // The page went away: answers it had not finished reading go too.
  void drop() { held_.clear(); }

  [[nodiscard]] std::size_t answers_held() const { return held_.size(); }

 private:
  struct Held {
    std::string text;
    std::vector<std::size_t> ends;  // byte offset where each part ends
    std::size_t next = 0;
  };

  std::size_t part_bytes_;
  std::uint64_t answers_ = 0;
  std::map<std::string, Held, std::less<>> held_;  // by id
};

}  // namespace wendmoor::commands
