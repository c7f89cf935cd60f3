#pragma once

namespace wendmoor::shell {

// Starts GTK under the program's desktop identity: the window class and the
// Wayland application id are the application id, so desktops match the window
// with its desktop entry, and every window carries the logo as its icon.
void start_gtk(int* argc, char*** argv);

}  // namespace wendmoor::shell
