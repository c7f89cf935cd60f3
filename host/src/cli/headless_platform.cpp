/*
 * Takes the headless platform's folders and locale from the user's environment through the system
 * helpers. Opening an address always fails, because this mode has no window.
 */
#include "cli/headless_platform.h"

#include "system/user_dirs.h"

namespace wendmoor::cli {

Result<std::filesystem::path> HeadlessPlatform::config_dir() { return user_config_dir(); }
Result<std::filesystem::path> HeadlessPlatform::data_dir() { return user_data_dir(); }
Result<std::filesystem::path> HeadlessPlatform::log_dir() { return user_log_dir(); }
std::optional<std::string> HeadlessPlatform::locale() { return environment_locale(); }

Result<void> HeadlessPlatform::open_url(const std::string&) {
  return fail("opening an address needs the desktop window");
}

}  // namespace wendmoor::cli
