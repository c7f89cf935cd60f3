#include "commands/wire.h"

#include <charconv>
#include <utility>

#include "common/error_texts.h"
#include "common/fresh_memory.h"

namespace wendmoor::commands {
namespace {

std::string malformed(std::string_view why) {
  std::string text = errors::kMalformedMessage.str();
  text += ": ";
  text += why;
  return text;
}

std::string too_large(const WireLimits& limits) {
  return malformed("the document is larger than " + std::to_string(limits.max_document_bytes) + " bytes");
}

// Ids are the page's own: short, and plain enough to print.
bool is_part_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
      return false;
  return true;
}

std::optional<std::size_t> read_index(std::string_view digits) {
  std::size_t value = 0;
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

void MessageAssembler::drop_parts() { parts_ = {}; }

Result<std::optional<WireCall>> MessageAssembler::take(std::string message) {
  if (message.starts_with('+')) {
    if (auto taken = take_part(message); !taken) {
      // Whatever this save had sent is useless now; its command is refused too.
      drop_parts();
      return fail(std::move(taken).error());
    }
    return std::nullopt;
  }
  return take_call(std::move(message));
}

Result<void> MessageAssembler::take_part(std::string_view message) {
  const std::size_t feed = message.find('\n');
  if (feed == std::string_view::npos) return fail(malformed("a part without its header line"));
  const std::string_view header = message.substr(1, feed - 1);
  const std::size_t space = header.find(' ');
  if (space == std::string_view::npos) return fail(malformed("a part header without its index"));
  const std::string_view id = header.substr(0, space);
  const auto index = read_index(header.substr(space + 1));
  if (!is_part_id(id) || !index) return fail(malformed("an unreadable part header"));
  const std::string_view part = message.substr(feed + 1);

  // A part of another save: the one held was left behind and is never finished.
  if (id != parts_.id) {
    drop_parts();
    if (*index != 0) return fail(malformed("a part came before the parts ahead of it"));
    parts_.id = id;
  } else if (*index != parts_.count) {
    return fail(malformed(*index < parts_.count ? "a part came twice" : "a part is missing"));
  }
  if (parts_.count + 1 > limits_.max_parts)
    return fail(malformed("the document has more than " + std::to_string(limits_.max_parts) + " parts"));
  if (part.size() > limits_.max_document_bytes - parts_.bytes) return fail(too_large(limits_));
  parts_.pieces.emplace_back(part);
  parts_.bytes += part.size();
  parts_.count += 1;
  return {};
}

Result<WireCall> MessageAssembler::take_call(std::string message) {
  // A serialised document may follow the message after its first line feed
  // (the message itself holds none): it becomes the argument `documentText`
  // without a second round of escaping.
  std::optional<std::string> document_text;
  if (const std::size_t feed = message.find('\n'); feed != std::string::npos) {
    if (message.size() - feed - 1 > limits_.max_document_bytes) {
      drop_parts();
      return fail(too_large(limits_));
    }
    document_text = message.substr(feed + 1);
    message.resize(feed);
  }
  auto header = parse_json(message);
  if (!header || !header->is_object()) return fail(malformed("the header is not a JSON object"));
  auto name = header->find("name");
  if (name == header->end() || !name->is_string()) return fail(malformed("the header names no command"));
  // Arguments that are not an object are the dispatcher's to refuse, in its
  // own words, unless a document has to join them.
  Json args = Json::object();
  if (auto given = header->find("args"); given != header->end() && !given->is_null()) args = std::move(*given);
  if (document_text && !args.is_object()) return fail(malformed("the arguments are not an object"));
  if (document_text && args.contains("documentText")) return fail(malformed("the document is given twice"));

  if (auto named = header->find("parts"); named != header->end()) {
    // Whatever happens next, the parts held are used up or useless.
    Parts parts = std::exchange(parts_, {});
    if (!document_text) return fail(malformed("named parts without the document's last piece"));
    const Json* id = named->is_object() ? &(*named)["id"] : nullptr;
    const Json* count = named->is_object() ? &(*named)["count"] : nullptr;
    if (id == nullptr || !id->is_string() || count == nullptr || !count->is_number_unsigned())
      return fail(malformed("unreadable part names"));
    if (parts.id.empty() || id->get<std::string>() != parts.id) return fail(malformed("the named parts never came"));
    if (count->get<std::uint64_t>() != parts.count) return fail(malformed("the part count does not match"));
    if (document_text->size() > limits_.max_document_bytes - parts.bytes) return fail(too_large(limits_));
    std::string text;
    reserve_populated(text, parts.bytes + document_text->size());
    for (const std::string& piece : parts.pieces) text += piece;
    text += *document_text;
    document_text = std::move(text);
  }
  if (document_text) args["documentText"] = std::move(*document_text);
  return WireCall{name->get<std::string>(), std::move(args)};
}

std::string wire_error(std::string_view message) {
  const auto code = errors::code_of(message);
  const Json reply = {{"code", code ? Json(std::string(*code)) : Json(nullptr)}, {"message", std::string(message)}};
  // Invalid UTF-8 in a cause (a path, say) must not stop the reply.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace wendmoor::commands
