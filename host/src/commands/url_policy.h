#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace wendmoor::commands {

// The two address prefixes the interface may open in the system browser.
[[nodiscard]] std::string site_prefix();
[[nodiscard]] std::string release_page_prefix();

// Accepts only plain HTTPS addresses under one of the two prefixes.
[[nodiscard]] Result<void> check_opener_url(std::string_view url);

}  // namespace wendmoor::commands
