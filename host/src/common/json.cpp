/*
 * Writes and reads the host's JSON documents through nlohmann. PrettyWriter walks a value
 * recursively into an indented string and stops at the first failure: nesting too deep, a binary
 * or discarded value, or a string that is not valid UTF-8. DepthLimitedBuilder sits between the
 * library's SAX parser and its DOM builder and counts depth, so a too-deep text fails before that
 * part is built. parse_json refuses NUL bytes before parsing. json_text_answer and answer_text
 * carry JSON text that was already serialized as a binary value, so it comes back out unchanged.
 */
#include "common/json.h"

#include <charconv>
#include <cmath>

#include "common/fresh_memory.h"
#include "common/try.h"
#include "common/utf8.h"

namespace wendmoor {

// The writer and the parser both use this text, so a too-deep document reads the same in either
// direction.
std::string too_deep_message() {
  return "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

namespace {

// The document writer. It gives byte for byte what nlohmann's dump(2) gives
// (members in ascending byte order, ": ", "[]" and "{}", raw UTF-8, lower-case
// \u escapes, the same shortest float form), several times faster: saving a
// large schedule spends most of its time here.
class PrettyWriter {
 public:
  explicit PrettyWriter(std::string& out) : out_(out) {}

  // Holds the first failure's message; once a method returns false, out_ holds only partial text.
  std::string error;

  // `depth` is the nesting of `v`, and a container is refused before it is entered: the root sits
  // at depth 0, so 512 nested containers pass and a 513th, at depth 512, fails. Scalars are fine
  // at any depth.
  bool value(const Json& v, int depth) {
    switch (v.type()) {
      case Json::value_t::null:
        out_ += "null";
        return true;
      case Json::value_t::boolean:
        out_ += v.get_ref<const Json::boolean_t&>() ? "true" : "false";
        return true;
      case Json::value_t::number_integer:
        return integer(v.get_ref<const Json::number_integer_t&>());
      case Json::value_t::number_unsigned:
        return integer(v.get_ref<const Json::number_unsigned_t&>());
      case Json::value_t::number_float:
        number(v.get_ref<const Json::number_float_t&>());
        return true;
      case Json::value_t::string:
        return string(v.get_ref<const Json::string_t&>());
      case Json::value_t::array:
        if (depth >= static_cast<int>(kMaxJsonDepth)) return too_deep();
        return array(v.get_ref<const Json::array_t&>(), depth);
      case Json::value_t::object:
        if (depth >= static_cast<int>(kMaxJsonDepth)) return too_deep();
        return object(v.get_ref<const Json::object_t&>(), depth);
      // Neither kind has a JSON text; answer_text, not this writer, handles binary answers.
      case Json::value_t::binary:
      case Json::value_t::discarded:
        error = "value cannot be written as JSON";
        return false;
    }
    return false;
  }

 private:
  bool too_deep() {
    error = too_deep_message();
    return false;
  }

  // Two spaces per level: depth 3 gives six spaces.
  void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

  template <class T>
  bool integer(T n) {
    // 24 bytes hold any 64-bit integer, at most 20 digits plus a sign, so to_chars has room and
    // the result is true.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, end);
    return ec == std::errc();
  }

  void number(double x) {
    // NaN and infinities have no JSON form and are written as null, as the library's dump does.
    if (!std::isfinite(x)) {
      out_ += "null";
      return;
    }
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, x);
    out_.append(buffer, end);
  }

  // [1,2] at depth 0 becomes "[\n  1,\n  2\n]": each item goes on its own line one level deeper,
  // and the bracket closes at the parent's indent.
  bool array(const Json::array_t& items, int depth) {
    if (items.empty()) {
      out_ += "[]";
      return true;
    }
    out_ += "[\n";
    bool first = true;
    for (const Json& item : items) {
      if (!first) out_ += ",\n";
      first = false;
      indent(depth + 1);
      if (!value(item, depth + 1)) return false;
    }
    out_ += '\n';
    indent(depth);
    out_ += ']';
    return true;
  }

  // Members come out in object_t's order, ascending keys. Keys go through the same escaping and
  // UTF-8 check as values, so a bad key also stops the write.
  bool object(const Json::object_t& members, int depth) {
    if (members.empty()) {
      out_ += "{}";
      return true;
    }
    out_ += "{\n";
    bool first = true;
    for (const auto& [key, item] : members) {
      if (!first) out_ += ",\n";
      first = false;
      indent(depth + 1);
      if (!string(key)) return false;
      out_ += ": ";
      if (!value(item, depth + 1)) return false;
    }
    out_ += '\n';
    indent(depth);
    out_ += '}';
    return true;
  }

  // Plain bytes and well-formed multibyte sequences are not copied one by one: they are appended
  // in runs when an escape or the end is reached. For "a\xff", the write stops with "invalid UTF-8
  // byte at index 1".
  bool string(const std::string& text) {
    out_ += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Bytes from run up to i have been checked but not yet copied to out_.
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
      const unsigned char c = bytes[i];
      if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
        ++i;
        continue;
      }
      if (c >= 0x80) {
        const std::size_t length = utf8_sequence_length(std::string_view(text).substr(i));
        if (length == 0) {
          error = "invalid UTF-8 byte at index " + std::to_string(i);
          return false;
        }
        i += length;
        continue;
      }
      // The pending run is flushed first, so the escape lands after the bytes that come before it.
      out_.append(text, run, i - run);
      escape(c);
      run = ++i;
    }
    out_.append(text, run, n - run);
    out_ += '"';
    return true;
  }

  void escape(unsigned char c) {
    switch (c) {
      case '"': out_ += "\\\""; return;
      case '\\': out_ += "\\\\"; return;
      case '\b': out_ += "\\b"; return;
      case '\f': out_ += "\\f"; return;
      case '\n': out_ += "\\n"; return;
      case '\r': out_ += "\\r"; return;
      case '\t': out_ += "\\t"; return;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out_.append(escaped, sizeof escaped);
      }
    }
  }

  std::string& out_;
};

// The library's document builder behind a nesting limit, so that no deeper
// document ever reaches the recursive code (copies, comparisons, writers).
class DepthLimitedBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // The builder fills `root` with exceptions turned off, so a failure comes back as false.
  explicit DepthLimitedBuilder(Json& root) : dom_(root, /*allow_exceptions=*/false) {}

  std::string error;

  // Scalar and key events pass straight through; only the start and end of a container change
  // depth_.
  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) { return dom_.number_float(value, text); }
  bool string(string_t& value) { return dom_.string(value); }
  bool binary(binary_t& value) { return dom_.binary(value); }
  // enter() runs first, so a container past the limit is never created, and the false return makes
  // sax_parse stop.
  bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
  bool key(string_t& name) { return dom_.key(name); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  // Returning false stops the parse; the message is the library exception's what(), and the
  // position arguments are not used.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    return false;
  }

 private:
  // depth_ counts the open containers including this one: the 512th passes, and the 513th sets the
  // error.
  bool enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    error = too_deep_message();
    return false;
  }

  Dom dom_;
  std::size_t depth_ = 0;
};

}  // namespace

Result<std::string> pretty_json(const Json& value) {
  std::string out;
  PrettyWriter writer(out);
  // On failure the partly written text is dropped, and only the message is returned.
  if (!writer.value(value, 0)) return fail(writer.error);
  return out;
}

Result<Json> parse_json(std::string_view text) {
  // The NUL check runs before the parse, because the reader would stop at a NUL and accept
  // whatever follows it.
  TRY(check_json_text(text));
  Json root;
  DepthLimitedBuilder builder(root);
  // A false return covers both a syntax error and a depth refusal; builder.error carries whichever
  // one happened, and the half-built root is dropped.
  if (!Json::sax_parse(text, &builder)) return fail(builder.error);
  return root;
}

// Copies the text byte for byte into a binary value. A document can be megabytes, so the buffer is
// populated before the copy.
Json json_text_answer(std::string_view json) {
  Json::binary_t::container_type bytes;
  reserve_populated(bytes, json.size());
  const auto* first = reinterpret_cast<const std::uint8_t*>(json.data());
  bytes.assign(first, first + json.size());
  return Json::binary(std::move(bytes));
}

// A binary answer is turned back into its original text unchanged; any other value is dumped
// compact, with no indent and UTF-8 kept raw.
std::string answer_text(const Json& answer) {
  if (answer.is_binary()) {
    const auto& bytes = answer.get_binary();
    std::string text;
    reserve_populated(text, bytes.size());
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text;
  }
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The position counts from one: a NUL as the very first byte is reported at byte 1.
Result<void> check_json_text(std::string_view text) {
  // The library's reader takes a NUL byte for the end of the text and would
  // accept whatever follows it. No JSON text holds one: outside a string it
  // is not white space, inside it is an unescaped control character.
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    return fail("parse error at byte " + std::to_string(nul + 1) + ": unexpected NUL byte");
  return {};
}

}  // namespace wendmoor
