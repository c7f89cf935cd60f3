/*
 * Turns a POSIX locale name into a hyphenated language tag, or into nothing for the neutral
 * locales.
 */
#include "system/user_dirs.h"

namespace wendmoor {

std::optional<std::string> normalize_locale(std::string value) {
  if (auto at = value.find('@'); at != std::string::npos) value.erase(at);
  if (auto dot = value.find('.'); dot != std::string::npos) value.erase(dot);
  // Checked after stripping, so "C.UTF-8" is refused too.
  if (value.empty() || value == "C" || value == "POSIX") return std::nullopt;
  for (char& c : value)
    if (c == '_') c = '-';
  return value;
}

}  // namespace wendmoor
