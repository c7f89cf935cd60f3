#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/shell_state.h"

// The command bridge between the interface's script and the dispatcher.
namespace wendmoor::shell {

// The dispatcher of the window: data-file rows run on the command thread,
// inline rows on the main loop, dialog rows on threads of their own whose
// replies come back on the main loop.
[[nodiscard]] std::unique_ptr<commands::Dispatcher> window_dispatcher(App& app);

// The page's content manager: the bridge script in the interface's document
// and the "wendmoor" message handler that feeds the command thread.
[[nodiscard]] WebKitUserContentManager* create_bridge(Shell* shell);

// Drops a save's parts held for the page when the page reloads or its web
// process ends. Needs the view.
void forget_page_on_reload(Shell* shell);

}  // namespace wendmoor::shell
