#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace wendmoor::diagnostics {

// The operating system's description of an error number followed by the
// number, e.g. "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error(int error_number);
[[nodiscard]] std::string os_error(const std::error_code& error);

// "context: <os error>", the shape of every diagnostics error with a cause.
[[nodiscard]] std::string with_context(std::string_view context, int error_number);
[[nodiscard]] std::string with_context(std::string_view context, const std::error_code& error);

}  // namespace wendmoor::diagnostics
