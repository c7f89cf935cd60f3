#include "shell/lifecycle.h"

#include <glib-unix.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "system/user_dirs.h"
#include "diagnostics/crash_hook.h"
#include "shell/script_dialogs.h"
#include "shell/session.h"

namespace wendmoor::shell {
namespace {

std::string child_pids() {
  std::string out;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) out += (out.empty() ? "" : ",") + name;
  }
  return out;
}

}  // namespace

void Shell::quit_now() {
  if (loop_ended) return;
  loop_ended = true;
  release_session(this);
  platform.close_dialogs();
  gtk_main_quit();
}

void Shell::begin_quit(QuitFrom from) {
  if (quitting) {
    // After the loop only commands already queued are left (the last save
    // has been answered): asked again, stop waiting for one that is stuck.
    if (loop_ended) {
      abandon_commands = true;
      return;
    }
    // Not silent, and not cut short: a write the user was told about finishes
    // first. SIGKILL remains the way to stop at once.
    std::cerr << "wendmoor: still saving your changes before quitting" << std::endl;
    return;
  }
  quitting = true;
  platform.close_dialogs();
  cancel_script_dialogs();
  if (view == nullptr) {
    quit_now();
    return;
  }
  // A logout meanwhile waits for the write too.
  hold_session(this);
  if (from == QuitFrom::Window) {
    // The user is there to answer: a change that could not be written keeps
    // the window open, and the page asks whether to close without it.
    flush_page(this, [](Shell* shell, bool saved) {
      if (saved) return shell->quit_now();
      shell->quitting = false;
      release_session(shell);
    });
    return;
  }
  flush_page(this, [](Shell* shell, bool saved) {
    if (!saved) std::cerr << "wendmoor: quitting with a change that could not be saved" << std::endl;
    shell->quit_now();
  });
}

void flush_page(Shell* shell, void (*then)(Shell*, bool)) {
  // No time limit: the page answers once its pending change is written and
  // read back, however long a large document takes. It shows its own
  // progress meanwhile. A web process that dies ends the call with an error.
  struct Call {
    Shell* shell;
    void (*then)(Shell*, bool);
  };
  webkit_web_view_call_async_javascript_function(
      shell->view,
      "if (typeof window.__wendmoorBeforeExit === 'function') { return (await window.__wendmoorBeforeExit()) !== false; } "
      "return true;",
      -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // A page that is gone (or failed) has nothing left to write.
        const bool saved = value == nullptr || !jsc_value_is_boolean(value) || jsc_value_to_boolean(value);
        if (value != nullptr) g_object_unref(value);
        g_clear_error(&error);
        call->then(call->shell, saved);
      },
      new Call{shell, then});
}

void reap_inherited_children() {
  const char* list = std::getenv("WENDMOOR_REAP_PIDS");
  if (list == nullptr || *list == '\0') return;
  std::vector<pid_t> pids;
  for (const char* p = list; *p != '\0';) {
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p) break;
    if (pid > 0) pids.push_back(static_cast<pid_t>(pid));
    p = *end == ',' ? end + 1 : end;
  }
  unsetenv("WENDMOOR_REAP_PIDS");
  if (pids.empty()) return;
  std::thread([pids] {
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }).detach();
}

ProfileClaim claim_profile() {
  ProfileClaim result;
  if (auto config = user_config_dir()) {
    auto claimed = InstanceClaim::claim(*config);
    if (std::holds_alternative<InstanceClaim::Forwarded>(claimed)) result.forwarded = true;
    if (auto* held = std::get_if<InstanceClaim>(&claimed)) result.held.emplace(std::move(*held));
  }
  return result;
}

void watch_quit_signals(Shell* shell) {
  for (int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          static_cast<Shell*>(data)->begin_quit(QuitFrom::Signal);
          return G_SOURCE_CONTINUE;
        },
        shell);
  }
}

void start_engine_runtime() {
  // Starting the engine's JavaScript runtime in this process installs its
  // SIGSEGV and SIGBUS handlers over ours, without an alternate stack: a stack
  // overflow would then end the process without its crash line. Those
  // handlers recover faults of the runtime's JIT and WebAssembly code; this
  // process runs neither (web content has its own process), so every such
  // fault here is a crash. The runtime is started now, once, and ours goes
  // back on top.
  g_object_unref(jsc_context_new());
  diagnostics::reassert_crash_hook();
}

void restart_process(char** argv) {
  setenv("WENDMOOR_REAP_PIDS", child_pids().c_str(), 1);
  execv("/proc/self/exe", argv);
  std::cerr << "wendmoor: restart failed: " << std::strerror(errno) << std::endl;
  std::exit(1);
}

}  // namespace wendmoor::shell
