#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/json.h"
#include "common/result.h"

namespace wendmoor::diagnostics {

// Keeps members in the order they are set: the diagnostics files are written
// with their keys in a fixed, non-alphabetical order.
using OrderedJson = nlohmann::ordered_json;

// Whether the previous run ended cleanly, and the incident counts.
struct RunMarker {
  bool running = false;
  std::uint64_t incident_count = 0;
  std::uint64_t acknowledged_count = 0;

  [[nodiscard]] bool has_unacknowledged_incident() const { return incident_count > acknowledged_count; }
  [[nodiscard]] static std::optional<RunMarker> from_json(const Json& value);
  [[nodiscard]] OrderedJson to_json() const;
  bool operator==(const RunMarker&) const = default;
};

struct DiagnosticSettings {
  bool enabled = true;

  [[nodiscard]] static std::optional<DiagnosticSettings> from_json(const Json& value);
  [[nodiscard]] OrderedJson to_json() const;
  bool operator==(const DiagnosticSettings&) const = default;
};

template <class T>
concept JsonRecord = std::default_initializable<T> && requires(const Json& json, const T& value) {
  { T::from_json(json) } -> std::same_as<std::optional<T>>;
  { value.to_json() } -> std::same_as<OrderedJson>;
};

// The whole file parsed as JSON, or nothing when it is missing, unreadable
// or not JSON.
[[nodiscard]] std::optional<Json> read_json_value(const std::filesystem::path& path);

// Compact JSON written to "<stem>.tmp" beside the target, then renamed over it.
[[nodiscard]] Result<void> atomic_json_value(const std::filesystem::path& path, const OrderedJson& value);

// The file's record, or T's default on any problem; extra keys are ignored.
template <JsonRecord T>
[[nodiscard]] T read_json(const std::filesystem::path& path) {
  std::optional<Json> value = read_json_value(path);
  if (!value) return T{};
  return T::from_json(*value).value_or(T{});
}

template <JsonRecord T>
[[nodiscard]] Result<void> atomic_json(const std::filesystem::path& path, const T& value) {
  return atomic_json_value(path, value.to_json());
}

}  // namespace wendmoor::diagnostics
