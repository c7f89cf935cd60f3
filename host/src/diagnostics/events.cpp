/*
 * Carries out the diagnostics commands against the shared DiagnosticsState in App. Event names map
 * to and from their enum by position in kDiagnosticEventNames. Status and acknowledgement go
 * through the state's locked marker accessors, and the enabled flag gates every log line.
 */
#include "diagnostics/events.h"

#include <algorithm>

#include "app/app.h"
#include "common/try.h"
#include "diagnostics/diagnostics.h"

namespace wendmoor::diagnostics {

std::string_view wire_name(DiagnosticEvent event) {
  return kDiagnosticEventNames.at(static_cast<std::size_t>(event));
}

std::optional<DiagnosticEvent> parse_diagnostic_event(std::string_view name) {
  auto it = std::ranges::find(kDiagnosticEventNames, name);
  if (it == kDiagnosticEventNames.end()) return std::nullopt;
  // The index is the enum value: "update_available" sits at position 5 and becomes
  // UpdateAvailable.
  return static_cast<DiagnosticEvent>(it - kDiagnosticEventNames.begin());
}

Json diagnostics_status(App& app) {
  Json incident = nullptr;
  auto count = app.diagnostics->inspect_marker([](const RunMarker& marker) -> std::optional<std::uint64_t> {
    if (!marker.has_unacknowledged_incident()) return std::nullopt;
    return marker.incident_count;
  });
  // count is empty when the marker is unusable, and holds an empty value when no incident is
  // unacknowledged; both cases leave incidentCount null.
  if (count && *count) incident = **count;
  Json status = Json::object();
  status["enabled"] = app.diagnostics->enabled.load();
  status["incidentCount"] = incident;
  return status;
}

Result<void> set_diagnostics_enabled(App& app, bool enabled) {
  // If the setting cannot be written, the flag stays as it was. Turning diagnostics off clears the
  // logs only after both the write and the switch are done.
  TRY(atomic_json(app.diagnostics->settings_path, DiagnosticSettings{enabled}));
  app.diagnostics->enabled.store(enabled);
  if (!enabled) return clear_logs_at(app.diagnostics->log_directory);
  return {};
}

Result<void> acknowledge_diagnostic_incident(App& app) {
  auto result = app.diagnostics->change_marker(
      [](RunMarker& marker) { marker.acknowledged_count = marker.incident_count; });
  if (!result) return fail(std::string(kMarkerUnavailable));
  return *result;
}

Result<void> clear_diagnostic_logs(App& app) {
  return clear_logs_at(app.diagnostics->log_directory);
}

void log_event(App& app, std::string_view event, Level level) {
  if (!app.diagnostics->enabled.load()) return;
  app.diagnostics->logger->log(level, kLogTarget, "event=" + std::string(event));
}

void record_diagnostic_event(App& app, DiagnosticEvent event) { log_event(app, wire_name(event)); }

void restart_application(App& app) {
  (void)app.diagnostics->change_marker(
      [](RunMarker& marker) { marker.acknowledged_count = marker.incident_count; });
  mark_clean_exit(app);
  app.platform.request_restart();
}

}  // namespace wendmoor::diagnostics
