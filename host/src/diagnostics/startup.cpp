#include <sys/stat.h>

#include <limits>

#include "diagnostics/diagnostics.h"
#include "common/file_io.h"
#include "common/try.h"

namespace wendmoor::diagnostics {

std::atomic<bool> DIAGNOSTICS_ENABLED{true};

namespace {
namespace fs = std::filesystem;

struct Folders {
  fs::path config;
  fs::path logs;
};

Result<Folders> create_folders(Platform& platform) {
  Folders folders{TRY(platform.config_dir()), TRY(platform.log_dir())};
  std::error_code ec;
  fs::create_directories(folders.config, ec);
  if (ec) return fail(os_error_text(ec));
  fs::create_directories(folders.logs, ec);
  if (ec) return fail(os_error_text(ec));
  return folders;
}

std::unique_ptr<DiagnosticsState> make_state(App& app, const Folders& folders, RunMarker marker) {
  Platform& platform = app.platform;
  auto logger = std::make_unique<FileLogger>(folders.logs, [&platform] { return platform.now(); });
  return std::make_unique<DiagnosticsState>(folders.config / kMarkerFileName, folders.config / kSettingsFileName,
                                            folders.logs, marker, std::move(logger));
}

}  // namespace

Result<void> initialize(App& app) {
  const Folders folders = TRY(create_folders(app.platform));
  fs::path marker_path = folders.config / kMarkerFileName;
  fs::path settings_path = folders.config / kSettingsFileName;

  auto marker = read_json<RunMarker>(marker_path);
  if (marker.running && marker.incident_count < std::numeric_limits<std::uint64_t>::max())
    ++marker.incident_count;
  marker.running = true;
  TRY(atomic_json(marker_path, marker));

  auto settings = read_json<DiagnosticSettings>(settings_path);
  DIAGNOSTICS_ENABLED.store(settings.enabled);
  // Only a missing file is written; a damaged one waits for the user's next change.
  struct stat info {};
  if (::stat(settings_path.c_str(), &info) != 0) {
    TRY(atomic_json(settings_path, settings));
  }

  prune_logs(folders.logs, app.platform.now());
  if (!settings.enabled) (void)clear_logs_at(folders.logs);

  app.diagnostics = make_state(app, folders, marker);
  install_crash_hook(app.diagnostics->logger->current_file());
  return {};
}

Result<void> initialize_for_command(App& app) {
  const Folders folders = TRY(create_folders(app.platform));
  auto marker = read_json<RunMarker>(folders.config / kMarkerFileName);
  DIAGNOSTICS_ENABLED.store(read_json<DiagnosticSettings>(folders.config / kSettingsFileName).enabled);
  app.diagnostics = make_state(app, folders, marker);
  return {};
}

}  // namespace wendmoor::diagnostics
