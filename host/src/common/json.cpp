#include "common/json.h"

#include <charconv>
#include <cmath>

namespace wendmoor {
namespace {

// The document writer. It gives byte for byte what nlohmann's dump(2) gives
// (members in ascending byte order, ": ", "[]" and "{}", raw UTF-8, lower-case
// \u escapes, the same shortest float form), several times faster: saving a
// large schedule spends most of its time here.
class PrettyWriter {
 public:
  explicit PrettyWriter(std::string& out) : out_(out) {}

  std::string error;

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
        return array(v.get_ref<const Json::array_t&>(), depth);
      case Json::value_t::object:
        return object(v.get_ref<const Json::object_t&>(), depth);
      case Json::value_t::binary:
      case Json::value_t::discarded:
        error = "value cannot be written as JSON";
        return false;
    }
    return false;
  }

 private:
  void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

  template <class T>
  bool integer(T n) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, end);
    return ec == std::errc();
  }

  void number(double x) {
    if (!std::isfinite(x)) {
      out_ += "null";
      return;
    }
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, x);
    out_.append(buffer, end);
  }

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

  bool string(const std::string& text) {
    out_ += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
      const unsigned char c = bytes[i];
      if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
        ++i;
        continue;
      }
      if (c >= 0x80) {
        const std::size_t length = utf8_length(bytes + i, n - i);
        if (length == 0) {
          error = "invalid UTF-8 byte at index " + std::to_string(i);
          return false;
        }
        i += length;
        continue;
      }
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

  // Length of the well-formed UTF-8 sequence at `p`, or 0.
  static std::size_t utf8_length(const unsigned char* p, std::size_t left) {
    const unsigned char c = p[0];
    std::size_t length;
    unsigned min;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return 0;
    }
    if (left < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[k] & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
  }

  std::string& out_;
};

}  // namespace

Result<std::string> pretty_json(const Json& value) {
  std::string out;
  PrettyWriter writer(out);
  if (!writer.value(value, 0)) return fail(writer.error);
  return out;
}

Result<Json> parse_json(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return fail(error.what());
  }
}

}  // namespace wendmoor
