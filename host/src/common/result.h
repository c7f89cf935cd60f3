#pragma once

#include <expected>
#include <string>
#include <utility>

namespace wendmoor {

// Errors cross module boundaries as values carrying the exact user-facing text.
template <class T>
using Result = std::expected<T, std::string>;

[[nodiscard]] inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected(std::move(text));
}

}  // namespace wendmoor
