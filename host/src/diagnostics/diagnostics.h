#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/platform.h"
#include "common/result.h"
#include "diagnostics/crash_hook.h"
#include "diagnostics/file_logger.h"
#include "diagnostics/json_file.h"
#include "diagnostics/log_files.h"

namespace wendmoor {
struct App;
}

// Local diagnostics: the run marker that detects an unclean exit, the on/off
// setting, the log files and the crash hook. Nothing here leaves the machine.
namespace wendmoor::diagnostics {

inline constexpr std::string_view kMarkerFileName = "diagnostic-run-marker.json";
inline constexpr std::string_view kSettingsFileName = "diagnostic-settings.json";

struct DiagnosticsState {
  DiagnosticsState(std::filesystem::path marker_path, std::filesystem::path settings_path,
                   std::filesystem::path log_directory, RunMarker marker, bool enabled,
                   std::unique_ptr<FileLogger> logger);
  ~DiagnosticsState();
  DiagnosticsState(const DiagnosticsState&) = delete;
  DiagnosticsState& operator=(const DiagnosticsState&) = delete;

  // Off and bound to no file: for a process that never touches diagnostics.
  [[nodiscard]] static std::unique_ptr<DiagnosticsState> detached();

  const std::filesystem::path marker_path;
  const std::filesystem::path settings_path;
  const std::filesystem::path log_directory;
  const std::unique_ptr<FileLogger> logger;
  // Whether diagnostic lines are written. Read without a lock by every writer
  // of a log line (the crash hook included) and by the report header.
  std::atomic<bool> enabled;

  // Runs `read` on the marker under its lock. Nothing when the marker is
  // unusable: a failure that escaped while the lock was held leaves the
  // in-memory marker untrusted for the rest of the run.
  template <class F>
  auto inspect_marker(F&& read) -> std::optional<std::invoke_result_t<F, const RunMarker&>> {
    std::lock_guard lock(mutex_);
    if (unusable_) return std::nullopt;
    try {
      return std::forward<F>(read)(std::as_const(marker_));
    } catch (...) {
      unusable_ = true;
      throw;
    }
  }

  // Applies `change` to the marker and writes it through, all under the
  // lock. Nothing when the marker is unusable.
  template <class F>
  std::optional<Result<void>> change_marker(F&& change) {
    std::lock_guard lock(mutex_);
    if (unusable_) return std::nullopt;
    try {
      std::forward<F>(change)(marker_);
      return atomic_json(marker_path, marker_);
    } catch (...) {
      unusable_ = true;
      throw;
    }
  }

 private:
  std::mutex mutex_;
  RunMarker marker_;
  bool unusable_ = false;
};

// The start-up hook: creates the folders, counts an incident when the last
// run did not end cleanly, marks this run, loads the setting, prunes (and,
// when off, empties) the logs and installs the crash hook, which reads the
// state's switch. An error ends start-up.
[[nodiscard]] Result<std::unique_ptr<DiagnosticsState>> start_run(Platform& platform);

// For one command run from the command line, which is not a start of the
// program: reads the marker and the setting, but counts no incident, marks no
// run, prunes nothing and installs no crash hook.
[[nodiscard]] Result<std::unique_ptr<DiagnosticsState>> open_for_command(Platform& platform);

// The final exit: "running" becomes false. Write errors are ignored; an
// unusable marker skips the write.
void mark_clean_exit(App& app);

}  // namespace wendmoor::diagnostics
