#pragma once

#include "shell/shell_state.h"

// The desktop session's end (logout, shutdown) waits for a change on its way
// to the disk, as closing the window does.
namespace wendmoor::shell {

// Registers with the session manager, off the start path. Without a session
// bus or manager nothing happens and nothing is lost but the warning.
void join_session(Shell* shell);

// While held, the session manager is asked to wait ("Saving your changes").
void hold_session(Shell* shell);
void release_session(Shell* shell);

}  // namespace wendmoor::shell
