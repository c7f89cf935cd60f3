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
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "system/user_dirs.h"
#include "diagnostics/crash_hook.h"

namespace wendmoor::shell {
namespace {

constexpr int kExitFlushTimeoutMs = 3000;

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
  platform.close_dialogs();
  gtk_main_quit();
}

void Shell::begin_quit() {
  if (quitting) {
    if (loop_ended) abandon_commands = true;
    return;
  }
  quitting = true;
  platform.close_dialogs();
  if (view == nullptr) {
    quit_now();
    return;
  }
  g_timeout_add(
      kExitFlushTimeoutMs,
      [](gpointer data) -> gboolean {
        static_cast<Shell*>(data)->quit_now();
        return G_SOURCE_REMOVE;
      },
      this);
  webkit_web_view_call_async_javascript_function(
      view,
      "if (typeof window.__wendmoorBeforeExit === 'function') { await window.__wendmoorBeforeExit(); } "
      "return true;",
      -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) g_object_unref(value);
        g_clear_error(&error);
        static_cast<Shell*>(data)->quit_now();
      },
      this);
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
          static_cast<Shell*>(data)->begin_quit();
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
