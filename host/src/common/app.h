#pragma once

#include <memory>

#include "common/platform.h"

namespace wendmoor {

namespace data_files {
class PendingDirectorySelection;
}
namespace diagnostics {
struct DiagnosticsState;
}
namespace store {
class StoreRegistry;
}

// The process-wide state every command can reach. `diagnostics` is filled by
// the start-up hook; the rest exists from construction.
struct App {
  explicit App(Platform& platform);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Platform& platform;
  std::unique_ptr<data_files::PendingDirectorySelection> selection;
  std::unique_ptr<store::StoreRegistry> stores;
  std::unique_ptr<diagnostics::DiagnosticsState> diagnostics;
};

}  // namespace wendmoor
