#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell_state.h"

// The app:// scheme that serves the embedded interface to the window.
namespace wendmoor::shell {

inline constexpr const char* kOrigin = "app://main";
inline constexpr const char* kStartPage = "app://main/index.html";
// The start page again after the page's process ended unexpectedly.
inline constexpr const char* kReloadedPage = "app://main/index.html?after=web-process-ended";

// Whether the address belongs to the interface's own origin.
[[nodiscard]] bool same_origin(const char* uri);

// Builds the context on its own thread with an 8 MiB stack, away from the
// main thread's stack; a failure ends the process with status 101.
[[nodiscard]] ShellContext build_context();

// Serves the embedded files under app://main with the context's headers.
void register_app_scheme(WebKitWebContext* context, Shell* shell);

}  // namespace wendmoor::shell
