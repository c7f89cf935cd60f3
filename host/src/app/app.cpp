/*
 * Builds the App in one of three ways: with detached diagnostics for plain use, with the run's
 * diagnostics state at window start, or with a command's own diagnostics state when a command-line
 * call needs it. TRY returns the error early, so no App exists after a failed diagnostics step.
 */
#include "app/app.h"

#include "common/try.h"

namespace wendmoor {

App::App(Platform& platform_) : App(platform_, diagnostics::DiagnosticsState::detached()) {}

App::App(Platform& platform_, std::unique_ptr<diagnostics::DiagnosticsState> diagnostics_)
    : platform(platform_), diagnostics(std::move(diagnostics_)) {}

Result<std::unique_ptr<App>> start_app(Platform& platform) {
  return std::make_unique<App>(platform, TRY(diagnostics::start_run(platform)));
}

Result<std::unique_ptr<App>> command_app(Platform& platform, bool with_diagnostics) {
  if (!with_diagnostics) return std::make_unique<App>(platform);
  return std::make_unique<App>(platform, TRY(diagnostics::open_for_command(platform)));
}

}  // namespace wendmoor
