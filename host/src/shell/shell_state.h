#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "commands/command_queue.h"
#include "commands/dispatcher.h"
#include "commands/reply_parts.h"
#include "commands/wire.h"
#include "data_files/outside_changes.h"
#include "system/folder_monitor.h"
#include "system/single_instance.h"
#include "shell/gtk_platform.h"

namespace wendmoor::shell {

// What the shell needs to serve the interface, built once before the window.
struct ShellContext {
  std::string csp;
  std::size_t file_count = 0;
};

// Who asked to quit: the window's user can still be asked; a signal cannot.
enum class QuitFrom { Window, Signal };

// The window process's state, shared by its steps: the scheme, the bridge,
// the window and the way out (quit, restart).
struct Shell {
  explicit Shell(bool automation_) : automation(automation_) {}

  bool automation;
  GtkPlatform platform{[this] { restart_requested = true; quit_now(); }};
  std::unique_ptr<App> app;
  std::unique_ptr<commands::Dispatcher> dispatcher;
  ShellContext context;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool quitting = false;
  bool loop_ended = false;
  bool restart_requested = false;
  bool abandon_commands = false;  // a quit request came while the last commands ran
  std::optional<InstanceClaim> instance;  // this process's hold on the profile
  GtkApplication* session = nullptr;      // the desktop session's view of us, once registered
  int session_holds = 0;                  // reasons the session's end must wait
  guint session_cookie = 0;
  commands::MessageAssembler wire;        // the command thread's alone
  commands::ReplyParts reply_parts;       // long answers the page is reading; the main thread's alone
  std::unique_ptr<FolderMonitor> folder_monitor;                  // the data folder, once the page loaded it
  std::unique_ptr<data_files::OutsideChangeCheck> outside_check;  // what the page last saw there
  // Last member: it finishes its jobs before the dispatcher and the app go.
  commands::CommandQueue commands;

  // Ends the main loop now.
  void quit_now();
  // Asks the interface to write its pending change, then ends the loop; a
  // change made just before closing is on disk after the close. Asked again
  // once the loop has ended, it stops waiting for the last commands.
  void begin_quit(QuitFrom from);
};

}  // namespace wendmoor::shell
