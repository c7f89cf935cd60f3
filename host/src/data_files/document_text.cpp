#include "data_files/document_text.h"

#include <algorithm>

#include <charconv>
#include <cstdint>

#include "data_files/documents.h"
#include "data_files/revision_scan.h"

namespace wendmoor::data_files {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Tells whether a valid JSON text is already, byte for byte, what the
// document writer makes of it: then it can be written as it is.
class FormatCheck {
 public:
  explicit FormatCheck(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool run() { return value(0) && p_ == end_; }

 private:
  bool eat(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  bool line(int depth) {
    if (!eat('\n')) return false;
    for (int i = 0; i < depth * 2; ++i)
      if (!eat(' ')) return false;
    return true;
  }

  bool value(int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        std::string_view raw;
        bool escaped;
        return string(raw, escaped);
      }
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return integer();
    }
  }

  bool word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  // Members one to a line, in ascending byte order, each name once.
  bool object(int depth) {
    ++p_;
    if (eat('}')) return true;
    std::string_view previous;
    bool first = true;
    do {
      if (!line(depth + 1)) return false;
      std::string_view key;
      bool escaped;
      if (p_ == end_ || *p_ != '"' || !string(key, escaped) || escaped) return false;
      if (!first && !(previous < key)) return false;
      if (!eat(':') || !eat(' ') || !value(depth + 1)) return false;
      previous = key;
      first = false;
    } while (eat(','));
    return line(depth) && eat('}');
  }

  bool array(int depth) {
    ++p_;
    if (eat(']')) return true;
    do {
      if (!line(depth + 1) || !value(depth + 1)) return false;
    } while (eat(','));
    return line(depth) && eat(']');
  }

  // Raw UTF-8 and only the escapes the writer uses; a member name with an
  // escape is left to the writer, which orders names by their decoded bytes.
  bool string(std::string_view& raw, bool& escaped) {
    const char* start = ++p_;
    escaped = false;
    while (p_ != end_) {
      const char c = *p_;
      if (c == '"') {
        raw = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (c != '\\') {
        ++p_;
        continue;
      }
      escaped = true;
      if (end_ - p_ < 2) return false;
      const char e = p_[1];
      if (e == '"' || e == '\\' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
        p_ += 2;
        continue;
      }
      if (e != 'u' || end_ - p_ < 6 || p_[2] != '0' || p_[3] != '0' || (p_[4] != '0' && p_[4] != '1')) return false;
      const char low = p_[5];
      const bool hex = (low >= '0' && low <= '9') || (low >= 'a' && low <= 'f');
      if (!hex) return false;
      const int code = (p_[4] - '0') * 16 + (low <= '9' ? low - '0' : low - 'a' + 10);
      // These have their own short escapes.
      if (code == '\b' || code == '\f' || code == '\n' || code == '\r' || code == '\t') return false;
      p_ += 6;
    }
    return false;
  }

  // Integers as the library stores them: a fraction, an exponent, "-0" or a
  // number outside 64 bits comes back in another form.
  bool integer() {
    const char* start = p_;
    const bool negative = eat('-');
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') {
      ++p_;
      if (negative) return false;
    } else {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (p_ - start < 19) return true;
    if (negative) {
      std::int64_t n;
      auto [end, ec] = std::from_chars(start, p_, n);
      return ec == std::errc() && end == p_;
    }
    std::uint64_t n;
    auto [end, ec] = std::from_chars(start, p_, n);
    return ec == std::errc() && end == p_;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

Result<DocumentText> check_document_text(std::string_view text) {
  std::optional<std::string> revision;
  if (scan_revision(text, revision) != ScanOutcome::Valid) {
    // Not JSON, or unusual: the library decides and words the error.
    auto parsed = parse_json(text);
    if (!parsed) return fail(parsed.error());
    revision = document_revision(*parsed);
  }
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return DocumentText{text, std::move(revision)};
}

void append_compact(std::string& out, std::string_view json) {
  std::size_t at = 0;
  while (at < json.size()) {
    const char c = json[at];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++at;
      continue;
    }
    if (c != '"') {
      out += c;
      ++at;
      continue;
    }
    // A string, copied whole up to its closing quote; an escape's next
    // character is never that quote.
    std::size_t end = at + 1;
    while (true) {
      end = json.find_first_of("\"\\", end);
      if (end == std::string_view::npos) {
        end = json.size();
        break;
      }
      if (json[end] == '"') {
        ++end;
        break;
      }
      end += 2;
    }
    end = std::min(end, json.size());
    out.append(json.substr(at, end - at));
    at = end;
  }
}

bool in_file_format(std::string_view json) { return FormatCheck(json).run(); }

}  // namespace wendmoor::data_files
