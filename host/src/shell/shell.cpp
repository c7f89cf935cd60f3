#include "shell/shell.h"

#include <cstring>
#include <iostream>
#include <memory>

#include "diagnostics/diagnostics.h"
#include "shell/bench_marks.h"
#include "shell/bridge.h"
#include "shell/identity.h"
#include "shell/lifecycle.h"
#include "shell/painting.h"
#include "shell/scheme.h"
#include "shell/session.h"
#include "shell/shell_state.h"
#include "shell/window.h"

namespace wendmoor::shell {
namespace {

bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

// The start-up hook: diagnostics and the App, before the window shows the
// interface; then the dispatcher over them.
bool start_app_state(Shell& shell) {
  auto app = start_app(shell.platform);
  if (!app) {
    std::cerr << "wendmoor: start-up failed: " << app.error() << std::endl;
    return false;
  }
  shell.app = std::move(*app);
  shell.dispatcher = window_dispatcher(*shell.app);
  return true;
}

// The commands already handed over run to their end, so a write in progress
// completes before the process exits or is replaced. The loop keeps turning
// meanwhile: their answers reach the page, and a further quit request is
// heard, which gives up on a command stuck in a system call.
void finish_commands(Shell& shell) {
  shell.commands.close([] { g_main_context_wakeup(nullptr); });
  while (!shell.commands.drained() && !shell.abandon_commands) g_main_context_iteration(nullptr, TRUE);
  if (!shell.commands.drained()) std::cerr << "wendmoor: quitting while a command still runs" << std::endl;
  shell.commands.release();
}

// Runs the loop; the loop's final exit event marks the run clean.
void run_loop(Shell& shell) {
  webkit_web_view_load_uri(shell.view, kStartPage);
  gtk_widget_show_all(shell.window);
  join_session(&shell);
  gtk_main();
  finish_commands(shell);
  diagnostics::mark_clean_exit(*shell.app);
}

}  // namespace

int run(int argc, char** argv) {
  bench_mark("main");
  const bool automation = has_flag(argc, argv, "--automation");
  reap_inherited_children();
  ProfileClaim claim = claim_profile();
  if (claim.forwarded) return 0;
  start_gtk(&argc, &argv);

  auto shell = std::make_unique<Shell>(automation);
  if (claim.held) shell->instance.emplace(std::move(*claim.held));
  shell->context = build_context();
  watch_quit_signals(shell.get());
  if (!start_app_state(*shell)) return 1;

  prefer_processor_painting_without_gpu();
  WebKitWebContext* context = create_web_context(shell.get());
  start_engine_runtime();
  WebKitUserContentManager* content = create_bridge(shell.get());
  create_window(shell.get(), context, content);
  forget_page_on_reload(shell.get());

  run_loop(*shell);
  const bool restart = shell->restart_requested;
  gtk_widget_destroy(shell->window);
  if (shell->session != nullptr) g_object_unref(shell->session);
  g_object_unref(content);
  g_object_unref(context);
  // A command left running still refers to the app: it stays until the end.
  if (!shell->commands.drained()) (void)shell.release();
  if (restart) restart_process(argv);
  return 0;
}

}  // namespace wendmoor::shell
