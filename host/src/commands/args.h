#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace wendmoor::commands {

// Reads a command's arguments by key and type. Every failure is the shell's
// argument error, reported before the command body runs.
class Args {
 public:
  Args(std::string_view command, const Json& object) : command_(command), object_(object) {}

  [[nodiscard]] Result<std::string> string(std::string_view key) const;
  [[nodiscard]] Result<bool> boolean(std::string_view key) const;
  // Absent and null are the same.
  [[nodiscard]] Result<std::optional<std::string>> optional_string(std::string_view key) const;
  [[nodiscard]] Result<std::uint64_t> unsigned_integer(std::string_view key) const;
  // Any JSON value, but it must be present.
  [[nodiscard]] Result<Json> value(std::string_view key) const;
  // A JSON array of integers 0..255.
  [[nodiscard]] Result<std::vector<std::uint8_t>> bytes(std::string_view key) const;

  [[nodiscard]] std::string error(std::string_view key, std::string_view problem) const;

 private:
  [[nodiscard]] const Json* find(std::string_view key) const;

  std::string_view command_;
  const Json& object_;
};

}  // namespace wendmoor::commands
