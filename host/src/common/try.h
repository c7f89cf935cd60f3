#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/file_io.h"
#include "common/result.h"

namespace wendmoor::detail {

template <class T, class E>
T take_value(std::expected<T, E>&& outcome) {
  return std::move(*outcome);
}
template <class E>
void take_value(std::expected<void, E>&&) {}

inline std::string in_context(std::string_view context, std::string_view cause) {
  std::string text(context);
  text += ": ";
  text += cause;
  return text;
}
inline std::string in_context(std::string_view context, const std::error_code& cause) {
  return with_cause(context, cause);
}

}  // namespace wendmoor::detail

// Evaluates a Result; on failure returns its error from the enclosing
// function (which returns any Result), otherwise yields its value.
#define TRY(expression)                                                        \
  __extension__({                                                              \
    auto try_outcome_ = (expression);                                          \
    if (!try_outcome_) return ::wendmoor::fail(std::move(try_outcome_).error()); \
    ::wendmoor::detail::take_value(std::move(try_outcome_));                   \
  })

// TRY, with the failure put in its context once: "context: cause". The
// context is a text of the error table, so the code stays readable from the
// message's start. The cause is an error text or an operating-system error.
#define TRY_CONTEXT(expression, context)                                                       \
  __extension__({                                                                              \
    auto try_outcome_ = (expression);                                                          \
    if (!try_outcome_)                                                                         \
      return ::wendmoor::fail(::wendmoor::detail::in_context((context), try_outcome_.error())); \
    ::wendmoor::detail::take_value(std::move(try_outcome_));                                   \
  })
