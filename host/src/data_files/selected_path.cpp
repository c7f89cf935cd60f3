/*
 * Turns a file dialog's answer into a local filesystem path. selected_path returns a plain path
 * answer as it is, refuses a cancelled dialog, and otherwise parses the location as a file URL.
 * path_of_file_url checks the scheme and host, strips the query and fragment, and hands the rest
 * to percent_decode, which reads each escape's digits with hex_value. Every refusal is wrapped in
 * the same picked-path error, with the cause appended.
 */
#include "data_files/selected_path.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/error_texts.h"
#include "data_files/directories.h"
#include "data_files/errors.h"

namespace wendmoor::data_files {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoded bytes; nothing for a broken escape or an encoded NUL,
// which no path can hold.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two hex digits must follow the '%'. For "a%4" with i at 1, i + 2 is 3, which is not below
    // the size 3, so the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex_value(text[i + 1]);
    int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::nullopt;
    out += byte;
    i += 2;
  }
  return out;
}

// A file URL naming this machine ("file:///p", "file://localhost/p", "file:/p").
Result<fs::path> path_of_file_url(std::string_view uri) {
  auto colon = uri.find(':');
  if (colon == std::string_view::npos || !equals_ignoring_case(uri.substr(0, colon), "file"))
    return fail("not a file URL: " + std::string(uri));
  std::string_view rest = uri.substr(colon + 1);
  // The query and fragment are cut before decoding, so an encoded "%3F" stays part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equals_ignoring_case(host, "localhost"))
      return fail("file URL on another host: " + std::string(uri));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  auto decoded = percent_decode(rest);
  if (!decoded || decoded->empty() || decoded->front() != '/')
    return fail("file URL does not convert to a path: " + std::string(uri));
  return fs::path(*decoded);
}

}  // namespace

Result<fs::path> selected_path(const DialogChoice& choice) {
  if (choice.kind == DialogChoice::Kind::Path) return choice.path;
  if (choice.kind == DialogChoice::Kind::Cancelled)
    return fail(io_error(errors::kPickedPathUnreadable, "the dialog was cancelled"));
  auto path = path_of_file_url(choice.location);
  if (!path) return fail(io_error(errors::kPickedPathUnreadable, path.error()));
  return path;
}

}  // namespace wendmoor::data_files
