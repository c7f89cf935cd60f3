#include <cstring>

#include "data_files/data_files.h"

namespace wendmoor::data_files {

std::string io_error(std::string_view context, const std::error_code& cause) {
  return io_error(context, cause.message() + " (os error " + std::to_string(cause.value()) + ")");
}

std::string io_error(std::string_view context, std::string_view cause) {
  std::string text(context);
  text += ": ";
  text += cause;
  return text;
}

std::string path_text(const fs::path& path) {
  const std::string& raw = path.native();
  std::string out;
  out.reserve(raw.size());
  auto bytes = reinterpret_cast<const unsigned char*>(raw.data());
  std::size_t i = 0;
  const std::size_t n = raw.size();
  while (i < n) {
    unsigned char c = bytes[i];
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len > 0 && i + len <= n;
    for (std::size_t k = 1; valid && k < len; ++k) valid = (bytes[i + k] & 0xC0) == 0x80;
    if (valid && len > 1) {
      // Reject overlong forms, surrogates and values past U+10FFFF.
      unsigned cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
      static constexpr unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!valid) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(raw, i, len);
    i += len;
  }
  return out;
}

bool can_inspect(const fs::path& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

}  // namespace wendmoor::data_files
