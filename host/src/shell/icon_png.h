#pragma once

#include <span>

namespace wendmoor::shell {

// The logo as a 256-pixel PNG, rendered from the interface's SVG by the build.
std::span<const unsigned char> icon_png();

}  // namespace wendmoor::shell
