/*
 * Builds the error texts used by diagnostics: the system category's message followed by the number
 * in parentheses, optionally after a context and a colon. The int overloads wrap the number as a
 * system error_code, so both kinds of input give the same text.
 */
#include "diagnostics/os_error.h"

#include <cstring>

namespace wendmoor::diagnostics {

std::string os_error(int error_number) {
  return os_error(std::error_code(error_number, std::system_category()));
}

std::string os_error(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::string with_context(std::string_view context, int error_number) {
  return std::string(context) + ": " + os_error(error_number);
}

std::string with_context(std::string_view context, const std::error_code& error) {
  return std::string(context) + ": " + os_error(error);
}

}  // namespace wendmoor::diagnostics
