#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "diagnostics/log_line.h"

namespace wendmoor {
struct App;
}

// The operations behind the diagnostics commands.
namespace wendmoor::diagnostics {

// The closed list of events the interface may record, numbered in this order.
enum class DiagnosticEvent : std::uint8_t {
  AppReady,
  DataLoadRecovered,
  DataLoadFailed,
  DataSaveFailed,
  UpdateCheckStarted,
  UpdateAvailable,
  UpdateCurrent,
  UpdateCheckFailed,
  FrontendFatalError,
  FrontendUnhandledError,
  DiagnosticsExported,
  DiagnosticsCleared,
};

inline constexpr std::array<std::string_view, 12> kDiagnosticEventNames = {
    "app_ready",          "data_load_recovered",  "data_load_failed",         "data_save_failed",
    "update_check_started", "update_available",   "update_current",           "update_check_failed",
    "frontend_fatal_error", "frontend_unhandled_error", "diagnostics_exported", "diagnostics_cleared"};

[[nodiscard]] std::string_view wire_name(DiagnosticEvent event);
// Exact, case-sensitive match against the wire names.
[[nodiscard]] std::optional<DiagnosticEvent> parse_diagnostic_event(std::string_view name);

inline constexpr std::string_view kMarkerUnavailable = "diagnostic marker unavailable";

// {"enabled": flag, "incidentCount": count or null}; the count only while an
// incident is unacknowledged and the marker is usable.
[[nodiscard]] Json diagnostics_status(App& app);

// Writes the setting, then switches the flag; turning off empties the logs.
[[nodiscard]] Result<void> set_diagnostics_enabled(App& app, bool enabled);

[[nodiscard]] Result<void> acknowledge_diagnostic_incident(App& app);

[[nodiscard]] Result<void> clear_diagnostic_logs(App& app);

// One INFO line "event=<name>" while diagnostics are on; nothing otherwise.
void record_diagnostic_event(App& app, DiagnosticEvent event);

// Acknowledges (ignoring failures), marks a clean exit and asks the platform
// to restart the process.
void restart_application(App& app);

// Writes "event=<event>" at `level` when diagnostics are on.
void log_event(App& app, std::string_view event, Level level = Level::Info);

}  // namespace wendmoor::diagnostics
