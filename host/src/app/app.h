#pragma once

#include <memory>

#include "common/platform.h"
#include "common/result.h"
#include "data_files/directory_selection.h"
#include "diagnostics/diagnostics.h"
#include "store/store.h"

namespace wendmoor {

// The process-wide state every command can reach, built whole by one of the
// functions below: nothing in it is filled in later.
struct App {
  // Diagnostics off and bound to no file, for work that never touches them.
  explicit App(Platform& platform);
  App(Platform& platform, std::unique_ptr<diagnostics::DiagnosticsState> diagnostics);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Platform& platform;
  data_files::PendingDirectorySelection selection;
  store::StoreRegistry stores;
  const std::unique_ptr<diagnostics::DiagnosticsState> diagnostics;  // never null
};

// The window's start: the diagnostics start-up hook (an incident counted when
// the last run did not end cleanly, this run marked, the crash hook
// installed), then the App. An error ends start-up.
[[nodiscard]] Result<std::unique_ptr<App>> start_app(Platform& platform);

// For one command run from the command line, which is not a start of the
// program: with the profile's diagnostics state when the command needs it,
// otherwise with diagnostics off.
[[nodiscard]] Result<std::unique_ptr<App>> command_app(Platform& platform, bool with_diagnostics);

}  // namespace wendmoor
