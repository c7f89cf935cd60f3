/*
 * Opens diagnostics at process start or for a single command. start_run creates the config and log
 * folders, counts an incident when the previous marker still says running, and marks this run as
 * running. It then writes settings if the file is absent, prunes the logs and empties them when
 * diagnostics are off, and finally builds the state and installs the crash hook. open_for_command
 * only reads marker and settings and builds the state, writing and pruning nothing.
 */
#include <sys/stat.h>

#include <limits>

#include "diagnostics/diagnostics.h"
#include "common/file_io.h"
#include "common/try.h"

namespace wendmoor::diagnostics {
namespace {
namespace fs = std::filesystem;

struct Folders {
  fs::path config;
  fs::path logs;
};

Result<Folders> create_folders(Platform& platform) {
  // A failing folder lookup returns its error before any directory is created.
  Folders folders{TRY(platform.config_dir()), TRY(platform.log_dir())};
  std::error_code ec;
  fs::create_directories(folders.config, ec);
  if (ec) return fail(os_error_text(ec));
  fs::create_directories(folders.logs, ec);
  if (ec) return fail(os_error_text(ec));
  return folders;
}

std::unique_ptr<DiagnosticsState> make_state(Platform& platform, const Folders& folders, RunMarker marker,
                                             bool enabled) {
  // The clock captures platform by reference, so the platform must outlive the logger.
  auto logger = std::make_unique<FileLogger>(folders.logs, [&platform] { return platform.now(); });
  return std::make_unique<DiagnosticsState>(folders.config / kMarkerFileName, folders.config / kSettingsFileName,
                                            folders.logs, marker, enabled, std::move(logger));
}

}  // namespace

Result<std::unique_ptr<DiagnosticsState>> start_run(Platform& platform) {
  const Folders folders = TRY(create_folders(platform));
  fs::path marker_path = folders.config / kMarkerFileName;
  fs::path settings_path = folders.config / kSettingsFileName;

  // A missing or damaged marker gives the default, not running with zero counts, so no incident is
  // counted.
  auto marker = read_json<RunMarker>(marker_path);
  // A marker still running means the previous run never cleared it. The count stops at the maximum
  // rather than wrapping; e.g. running with incidentCount 2 becomes 3.
  if (marker.running && marker.incident_count < std::numeric_limits<std::uint64_t>::max())
    ++marker.incident_count;
  marker.running = true;
  // If this write fails, start-up fails before settings or logs are touched.
  TRY(atomic_json(marker_path, marker));

  auto settings = read_json<DiagnosticSettings>(settings_path);
  // Only a missing file is written; a damaged one waits for the user's next change.
  struct stat info {};
  // Any stat failure, not only a missing file, triggers the write.
  if (::stat(settings_path.c_str(), &info) != 0) {
    TRY(atomic_json(settings_path, settings));
  }

  prune_logs(folders.logs, platform.now());
  // Failures while emptying are ignored and do not stop start-up.
  if (!settings.enabled) (void)clear_logs_at(folders.logs);

  auto state = make_state(platform, folders, marker, settings.enabled);
  // The destructor's forget_crash_hook_switch pairs with this install.
  install_crash_hook(state->logger->current_file(), state->enabled);
  return state;
}

Result<std::unique_ptr<DiagnosticsState>> open_for_command(Platform& platform) {
  const Folders folders = TRY(create_folders(platform));
  auto marker = read_json<RunMarker>(folders.config / kMarkerFileName);
  const bool enabled = read_json<DiagnosticSettings>(folders.config / kSettingsFileName).enabled;
  return make_state(platform, folders, marker, enabled);
}

}  // namespace wendmoor::diagnostics
