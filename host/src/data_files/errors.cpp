/*
 * Builds error texts and interface path text, and tests whether a path exists.
 */
#include "data_files/errors.h"

#include "common/file_io.h"
#include "common/utf8.h"

namespace wendmoor::data_files {

std::string io_error(std::string_view context, const std::error_code& cause) { return with_cause(context, cause); }

std::string io_error(std::string_view context, std::string_view cause) {
  std::string text(context);
  text += ": ";
  text += cause;
  return text;
}

std::string path_text(const fs::path& path) {
  std::string_view raw = path.native();
  std::string out;
  out.reserve(raw.size());
  while (!raw.empty()) {
    // A length of 0 means no sequence starts here, so that byte alone becomes U+FFFD and the scan
    // moves on by one. For example, "a\xFFb" gives "a", U+FFFD, "b".
    const std::size_t length = utf8_sequence_length(raw);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      raw.remove_prefix(1);
      continue;
    }
    out.append(raw.substr(0, length));
    raw.remove_prefix(length);
  }
  return out;
}

bool can_inspect(const fs::path& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  // A status error counts as not inspectable, the same as a missing path, and nothing is thrown.
  return !ec && fs::exists(status);
}

}  // namespace wendmoor::data_files
