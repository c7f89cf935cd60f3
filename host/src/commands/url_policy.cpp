#include "commands/url_policy.h"

#include "generated/build_settings.h"

namespace wendmoor::commands {

std::string site_prefix() { return std::string(build::kSiteBase) + "/"; }
std::string release_page_prefix() { return std::string(build::kReleasePageBase) + "/"; }

Result<void> check_opener_url(std::string_view url) {
  for (unsigned char c : url) {
    // Spaces, quotes and control characters have no place in an address we
    // hand to another program.
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`')
      return fail("url not allowed: it contains characters that an address cannot hold");
  }
  for (const std::string& prefix : {site_prefix(), release_page_prefix()}) {
    if (url.starts_with(prefix)) return {};
  }
  return fail("url not allowed: only " + site_prefix() + "* and " + release_page_prefix() +
              "* may be opened");
}

}  // namespace wendmoor::commands
