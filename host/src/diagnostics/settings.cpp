/*
 * Converts diagnostic settings to and from JSON. Only an object whose "enabled" is a boolean is
 * accepted, so anything else makes read_json fall back to the default, which is enabled.
 */
#include "diagnostics/json_file.h"

namespace wendmoor::diagnostics {

std::optional<DiagnosticSettings> DiagnosticSettings::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto enabled = value.find("enabled");
  if (enabled == value.end() || !enabled->is_boolean()) return std::nullopt;
  return DiagnosticSettings{enabled->get<bool>()};
}

OrderedJson DiagnosticSettings::to_json() const {
  OrderedJson out = OrderedJson::object();
  out["enabled"] = enabled;
  return out;
}

}  // namespace wendmoor::diagnostics
