// The XDG folders and the POSIX locale variables.
#include "system/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "common/try.h"
#include "generated/build_settings.h"

namespace wendmoor {
namespace {

// Uses $HOME only when it is absolute. An unset, empty or relative value falls through to the
// password entry of the real user id, and if both fail the result is an error.
Result<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return std::filesystem::path(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return std::filesystem::path(entry->pw_dir);
  return fail("the home folder is unknown");
}

Result<std::filesystem::path> base_dir(const char* variable, const char* fallback) {
  // Relative values are invalid under the XDG rules and are ignored.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
    return std::filesystem::path(value);
  // An unset or relative variable means the home folder plus the fallback. For example, with
  // XDG_CONFIG_HOME unset and HOME=/home/u the result is /home/u/.config. A failed home lookup
  // propagates through TRY.
  return TRY(home_dir()) / fallback;
}

}  // namespace

Result<std::filesystem::path> user_config_dir() {
  return TRY(base_dir("XDG_CONFIG_HOME", ".config")) / build::kAppId;
}

Result<std::filesystem::path> user_data_dir() {
  return TRY(base_dir("XDG_DATA_HOME", ".local/share")) / build::kAppId;
}

Result<std::filesystem::path> user_log_dir() {
  return TRY(base_dir("XDG_STATE_HOME", ".local/state")) / build::kAppId / "logs";
}

// Scans in precedence order and skips unset or empty variables. The first non-empty one decides
// even when it normalizes to nothing, so LC_ALL=C yields nullopt without consulting LANG.
std::optional<std::string> environment_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    return normalize_locale(value);
  }
  return std::nullopt;
}

}  // namespace wendmoor
