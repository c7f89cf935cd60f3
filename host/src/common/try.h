#pragma once

#include <expected>
#include <utility>

#include "common/result.h"

namespace wendmoor::detail {

template <class T>
T take_value(std::expected<T, std::string>&& outcome) {
  return std::move(*outcome);
}
inline void take_value(std::expected<void, std::string>&&) {}

}  // namespace wendmoor::detail

// Evaluates a Result; on failure returns its error from the enclosing
// function (which returns any Result), otherwise yields its value.
#define TRY(expression)                                                        \
  __extension__({                                                              \
    auto try_outcome_ = (expression);                                          \
    if (!try_outcome_) return ::wendmoor::fail(std::move(try_outcome_).error()); \
    ::wendmoor::detail::take_value(std::move(try_outcome_));                   \
  })
