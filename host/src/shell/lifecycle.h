#pragma once

#include <optional>

#include "system/single_instance.h"
#include "shell/shell_state.h"

// How the window process begins and ends: the profile claim, quit signals,
// the engine's crash signals and the restart.
namespace wendmoor::shell {

// WebKit's helper processes of a previous image of this process are our
// children after a restart; wait for them so none is left a zombie.
void reap_inherited_children();

struct ProfileClaim {
  bool forwarded = false;               // another process holds it and was asked to come forward
  std::optional<InstanceClaim> held;    // ours; none where the profile has no folder
};

// Before anything else touches the profile: a second start must not count an
// incident in the run marker or open a second writer.
[[nodiscard]] ProfileClaim claim_profile();

// SIGTERM and SIGINT begin the quit, taken over at once so a quit request
// during start-up still ends with a clean exit once the loop runs.
void watch_quit_signals(Shell* shell);

// Asks the page to write its pending change and waits, without a time limit,
// until it is on disk (or the page is gone); then calls `then`.
// `then` learns whether everything is on disk.
void flush_page(Shell* shell, void (*then)(Shell*, bool saved));

// Starts the engine's script runtime in this process with our crash hook on top.
void start_engine_runtime();

// Replaces the process with a new image of itself.
[[noreturn]] void restart_process(char** argv);

}  // namespace wendmoor::shell
