/*
 * Splits an answer longer than the part size at character boundaries, keeps it under an id made
 * from a counter, and hands the parts back one request at a time. offer records where each part
 * ends; take parses the "-" request, accepts only the next index, and forgets the answer after its
 * last part.
 */
#include "commands/reply_parts.h"

#include <charconv>

namespace wendmoor::commands {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::optional<std::string> ReplyParts::offer(std::string&& text) {
  if (text.size() <= part_bytes_) return std::nullopt;
  Held held;
  const std::string id = std::to_string(++answers_);
  std::size_t at = 0;
  while (text.size() - at > part_bytes_) {
    // A part never ends inside a character: the page reads each part as text.
    std::size_t end = at + part_bytes_;
    while (end > at + 1 && continuation_byte(text[end])) --end;
    // With 4-byte parts, the bytes a b c C3 A9 x y z give ends 3, 7, 8: the cut at 4 lands on A9
    // and backs up to 3. Stopping at at + 1 keeps every part at least one byte long.
    held.ends.push_back(end);
    at = end;
  }
  held.ends.push_back(text.size());
  held.text = std::move(text);
  const std::size_t count = held.ends.size();
  held_.emplace(id, std::move(held));
  return "+" + id + " " + std::to_string(count);
}

Result<std::string> ReplyParts::take(std::string_view request) {
  const auto space = request.find(' ');
  if (!request.starts_with('-') || space == std::string_view::npos) return fail("malformed answer part request");
  // Ids come from to_string of a counter starting at 1, so an empty id, as in "- 0", is never
  // found.
  const std::string_view id = request.substr(1, space - 1);
  const std::string_view number = request.substr(space + 1);
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
  if (error != std::errc{} || end != number.data() + number.size()) return fail("malformed answer part request");
  const auto found = held_.find(id);
  if (found == held_.end()) return fail("answer part requested for an unknown answer");
  Held& held = found->second;
  if (index != held.next) return fail("answer part requested out of order");
  const std::size_t from = index == 0 ? 0 : held.ends[index - 1];
  std::string part = held.text.substr(from, held.ends[index] - from);
  held.next += 1;
  // Erasing at the last part keeps next below ends.size() for every held answer, so index is
  // always in range.
  if (held.next == held.ends.size()) held_.erase(found);
  return part;
}

}  // namespace wendmoor::commands
