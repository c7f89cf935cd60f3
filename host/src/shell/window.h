#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell_state.h"

// The window and its web view.
namespace wendmoor::shell {

// The web context: the app:// scheme, the user's language and, when asked
// for, the test driver's automation.
[[nodiscard]] WebKitWebContext* create_web_context(Shell* shell);

// The view that shows only the interface, and the window around it; closing
// the window begins the quit. A second start of the profile brings it to the front.
void create_window(Shell* shell, WebKitWebContext* context, WebKitUserContentManager* content);

}  // namespace wendmoor::shell
