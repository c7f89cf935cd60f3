/*
 * Validates JSON in one pass and captures the top-level "revision" string. The answer is Valid
 * with the revision, Invalid, or Unsure when an escape in a top-level key or in the revision
 * string prevents a raw byte comparison. Nesting is tracked on an explicit stack, not by
 * recursion, bounded by kMaxJsonDepth. scan_revision hands out the revision only on Valid.
 */
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/json.h"
#include "common/utf8.h"
#include "data_files/revision_scan.h"

namespace wendmoor::data_files {
namespace {

// A validating scanner for the one question a save asks of the file on disk:
// is it JSON, and what is its top-level `revision` string. It accepts exactly
// the texts the JSON library accepts and is several times faster; anything
// unusual (escapes in a top-level key or in the revision) is left to the library.
class Scanner {
 public:
  explicit Scanner(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  ScanOutcome run() {
    // The library skips a UTF-8 byte order mark.
    if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;
    skip_space();
    // A failure is Invalid unless unsure() marked it Unsure first.
    if (!value()) return outcome_ == ScanOutcome::Unsure ? ScanOutcome::Unsure : ScanOutcome::Invalid;
    skip_space();
    // Anything but whitespace after the one top-level value makes the text invalid.
    if (p_ != end_) return ScanOutcome::Invalid;
    return outcome_;
  }

  std::optional<std::string> revision;

 private:
  enum class Container : unsigned char { Object, Array };

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // p_ advances even on a mismatch; every caller fails the scan then, so the position no longer
  // matters.
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size()) return false;
    for (char c : word)
      if (*p_++ != static_cast<unsigned char>(c)) return false;
    return true;
  }

  static int hex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Builds the value most significant digit first: "00e9" gives 0xE9.
  bool hex4(unsigned& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hex(*p_++);
      if (h < 0) return false;
      value = (value << 4) | static_cast<unsigned>(h);
    }
    return true;
  }

  // Scans a string after its opening quote. `raw` gets its bytes when it holds
  // no escape; `escaped` says whether it did.
  bool string(std::string_view* raw, bool* escaped) {
    const unsigned char* start = p_;
    *escaped = false;
    while (p_ != end_) {
      const unsigned char c = *p_;
      if (c == '"') {
        if (raw != nullptr) *raw = std::string_view(reinterpret_cast<const char*>(start), p_ - start);
        ++p_;
        return true;
      }
      // Raw control characters must be escaped inside a JSON string.
      if (c < 0x20) return false;
      if (c == '\\') {
        *escaped = true;
        if (++p_ == end_) return false;
        const unsigned char e = *p_++;
        if (e == 'u') {
          unsigned unit;
          if (!hex4(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          }
          continue;
        }
        if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
          return false;
        continue;
      }
      if (c < 0x80) {
        ++p_;
        continue;
      }
      // Multi-byte characters must form a complete, valid UTF-8 sequence; a length of 0 means they
      // do not.
      if (!utf8()) return false;
    }
    // The text ended before the closing quote.
    return false;
  }

  bool utf8() {
    const std::size_t length =
        utf8_sequence_length(std::string_view(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(end_ - p_)));
    if (length == 0) return false;
    p_ += length;
    return true;
  }

  bool number() {
    const unsigned char* start = p_;
    bool check_range = false;
    if (*p_ == '-') ++p_;
    if (p_ == end_) return false;
    // After a leading 0 no digit is consumed, so "01" stops at "1", which the caller then rejects
    // as an unexpected character.
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return false;
    }
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      check_range = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // The library refuses numbers beyond the range of a double.
    if (check_range || p_ - start > 300) {
      // Checked only with an exponent or more than 300 characters, since shorter plain numbers
      // stay within a double's range. Example: "1e400" parses to infinity and is refused.
      const std::string token(reinterpret_cast<const char*>(start), p_ - start);
      if (!std::isfinite(std::strtod(token.c_str(), nullptr))) return false;
    }
    return true;
  }

  bool value() {
    std::vector<Container> stack;
    for (;;) {
      // A value.
      if (p_ == end_) return false;
      const unsigned char c = *p_;
      // The flag is cleared on every value, so only the value right after a top-level "revision"
      // key can be captured; a non-string value leaves the revision reset.
      const bool is_revision = pending_revision_;
      pending_revision_ = false;
      if (c == '{' || c == '[') {
        // Refused before pushing, so nesting never goes past kMaxJsonDepth.
        if (stack.size() >= kMaxJsonDepth) return false;
        ++p_;
        skip_space();
        if (p_ == end_) return false;
        if (c == '{') {
          if (*p_ == '}') {
            ++p_;
          } else {
            stack.push_back(Container::Object);
            // A non-empty object reads its first key right away; the loop then scans that member's
            // value.
            if (!member_key(stack.size())) return false;
            continue;
          }
        } else {
          if (*p_ == ']') {
            ++p_;
          } else {
            stack.push_back(Container::Array);
            continue;
          }
        }
      } else if (c == '"') {
        ++p_;
        std::string_view raw;
        bool escaped;
        if (!string(&raw, &escaped)) return false;
        if (is_revision) {
          // An escaped revision is not decoded here; the library reads it instead.
          if (escaped) return unsure();
          revision = std::string(raw);
        }
      } else if (c == 't') {
        if (!literal("true")) return false;
      } else if (c == 'f') {
        if (!literal("false")) return false;
      } else if (c == 'n') {
        if (!literal("null")) return false;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!number()) return false;
      } else {
        return false;
      }

      // After a value: close containers or go on to the next element.
      for (;;) {
        skip_space();
        // An empty stack after a value means the top-level value is complete.
        if (stack.empty()) return true;
        if (p_ == end_) return false;
        if (*p_ == ',') {
          ++p_;
          skip_space();
          // After a comma an object expects a key and an array a value, so "[1,]" fails when ']'
          // is read as a value.
          if (stack.back() == Container::Object && !member_key(stack.size())) return false;
          break;
        }
        const unsigned char close = stack.back() == Container::Object ? '}' : ']';
        if (*p_ != close) return false;
        ++p_;
        stack.pop_back();
      }
    }
  }

  // Reads `"key" :` and notes whether the member is the top-level revision.
  bool member_key(std::size_t depth) {
    if (p_ == end_ || *p_ != '"') return false;
    ++p_;
    std::string_view key;
    bool escaped;
    if (!string(&key, &escaped)) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skip_space();
    // Depth 1 is only the top-level object; keys of nested objects are read but not compared.
    if (depth == 1) {
      if (escaped) return unsure();
      pending_revision_ = key == "revision";
      // A later member of the same name wins, whatever its value.
      if (pending_revision_) revision.reset();
    }
    return true;
  }

  // Records Unsure and returns false, so the scan stops at once.
  bool unsure() {
    outcome_ = ScanOutcome::Unsure;
    return false;
  }

  const unsigned char* p_;
  const unsigned char* end_;
  bool pending_revision_ = false;
  ScanOutcome outcome_ = ScanOutcome::Valid;
};

}  // namespace

ScanOutcome scan_revision(std::string_view text, std::optional<std::string>& revision) {
  Scanner scanner(text);
  ScanOutcome outcome = scanner.run();
  // On Invalid or Unsure the caller's revision is left as it was.
  if (outcome == ScanOutcome::Valid) revision = std::move(scanner.revision);
  return outcome;
}

}  // namespace wendmoor::data_files
