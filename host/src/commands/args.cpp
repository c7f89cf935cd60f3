/*
 * Typed readers over a command's JSON arguments. Each reader looks its key up with find and
 * returns either the value or an error built by `error`, which names the key and the command.
 * Arguments that are not a JSON object behave as if every key were missing.
 */
#include "commands/args.h"

namespace wendmoor::commands {

// Example: key "path", command "open", problem "expected a string" gives "invalid args `path` for
// command `open`: expected a string".
std::string Args::error(std::string_view key, std::string_view problem) const {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
         "`: " + std::string(problem);
}

const Json* Args::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

Result<std::string> Args::string(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return fail(error(key, "missing required key"));
  if (!v->is_string()) return fail(error(key, "expected a string"));
  return v->get<std::string>();
}

Result<bool> Args::boolean(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return fail(error(key, "missing required key"));
  if (!v->is_boolean()) return fail(error(key, "expected a boolean"));
  return v->get<bool>();
}

Result<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  const Json* v = find(key);
  // An explicit null reads as absent, so optional keys may be sent either way.
  if (v == nullptr || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return fail(error(key, "expected a string or null"));
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::uint64_t> Args::unsigned_integer(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return fail(error(key, "missing required key"));
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  // Signed integers are accepted only when non-negative; -1 falls through to the error.
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return v->get<std::uint64_t>();
  if (v->is_number_float()) {
    double d = v->get<double>();
    // A float passes only if it is whole and below 2^64, which is checked before the cast so the
    // cast stays in range: 3.0 gives 3, while 3.5 and -1.0 fail.
    if (d >= 0 && d < 18446744073709551616.0 && d == static_cast<double>(static_cast<std::uint64_t>(d)))
      return static_cast<std::uint64_t>(d);
  }
  return fail(error(key, "expected a non-negative integer"));
}

Result<Json> Args::value(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return fail(error(key, "missing required key"));
  return *v;
}

Result<std::vector<std::uint8_t>> Args::bytes(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return fail(error(key, "missing required key"));
  if (!v->is_array()) return fail(error(key, "expected an array of bytes"));
  std::vector<std::uint8_t> out;
  out.reserve(v->size());
  for (const Json& item : *v) {
    // Floats such as 1.0, and integers such as 256 or -1, are rejected. The first bad item fails
    // the whole array.
    if (item.is_number_unsigned() || item.is_number_integer()) {
      auto n = item.get<std::int64_t>();
      if (n >= 0 && n <= 255) {
        out.push_back(static_cast<std::uint8_t>(n));
        continue;
      }
    }
    return fail(error(key, "expected integers from 0 to 255"));
  }
  return out;
}

}  // namespace wendmoor::commands
