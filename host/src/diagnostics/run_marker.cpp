/*
 * Converts the run marker to and from JSON and manages the lifetime of the diagnostics state.
 * from_json needs all three keys with the right types. to_json writes running, incidentCount and
 * acknowledgedCount in that order. The constructor takes ownership of the logger, and the
 * destructor releases the crash hook's hold on the enabled switch. mark_clean_exit clears running
 * through change_marker and discards its result.
 */
#include <limits>

#include "app/app.h"
#include "diagnostics/diagnostics.h"

namespace wendmoor::diagnostics {
namespace {

// Counts must be non-negative integers. A fraction, a negative nonzero value or a non-number
// rejects the whole marker, so read_json falls back to the default. For example, an
// acknowledgedCount of -1 gives nothing.
std::optional<std::uint64_t> count_field(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  // "-0" parses as a signed zero.
  if (it->is_number_integer() && it->get<std::int64_t>() == 0) return 0;
  return std::nullopt;
}

}  // namespace

// Keys other than the three read here are ignored.
std::optional<RunMarker> RunMarker::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto running = value.find("running");
  if (running == value.end() || !running->is_boolean()) return std::nullopt;
  std::optional<std::uint64_t> incidents = count_field(value, "incidentCount");
  std::optional<std::uint64_t> acknowledged = count_field(value, "acknowledgedCount");
  if (!incidents || !acknowledged) return std::nullopt;
  return RunMarker{running->get<bool>(), *incidents, *acknowledged};
}

OrderedJson RunMarker::to_json() const {
  OrderedJson out = OrderedJson::object();
  out["running"] = running;
  out["incidentCount"] = incident_count;
  out["acknowledgedCount"] = acknowledged_count;
  return out;
}

DiagnosticsState::DiagnosticsState(std::filesystem::path marker_path, std::filesystem::path settings_path,
                                   std::filesystem::path log_directory, RunMarker marker, bool enabled,
                                   std::unique_ptr<FileLogger> logger)
    : marker_path(std::move(marker_path)),
      settings_path(std::move(settings_path)),
      log_directory(std::move(log_directory)),
      logger(std::move(logger)),
      enabled(enabled),
      marker_(marker) {}

// The crash hook stops reading a switch that is about to go.
DiagnosticsState::~DiagnosticsState() { forget_crash_hook_switch(enabled); }

std::unique_ptr<DiagnosticsState> DiagnosticsState::detached() {
  // Empty paths for marker, settings and logs, diagnostics off, and a logger given an empty path.
  return std::make_unique<DiagnosticsState>(std::filesystem::path(), std::filesystem::path(),
                                            std::filesystem::path(), RunMarker{}, false,
                                            std::make_unique<FileLogger>(std::filesystem::path()));
}

void mark_clean_exit(App& app) {
  (void)app.diagnostics->change_marker([](RunMarker& marker) { marker.running = false; });
}

}  // namespace wendmoor::diagnostics
