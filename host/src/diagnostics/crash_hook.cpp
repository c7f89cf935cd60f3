/*
 * Installs handlers for fatal signals and for std::terminate that append one panic line to the
 * diagnostics log and then let the process die as it would have. install_crash_hook copies the log
 * path into a fixed buffer and keeps a pointer to its owner's switch, so the handlers read only
 * prepared globals. claim_or_wait lets the first crashing thread through, write_panic_line checks
 * the switch and formats the line, and restore_default plus a re-raise end the process.
 * remove_crash_hook restores what the first install saved, and forget_crash_hook_switch detaches
 * the switch before its owner goes away.
 */
#include "diagnostics/crash_hook.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "common/file_io.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/file_logger.h"
#include "diagnostics/log_line.h"

namespace wendmoor::diagnostics {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is read inside a signal handler");
static_assert(std::atomic<const std::atomic<bool>*>::is_always_lock_free, "so is the pointer to it");

constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::string_view kPanicMessage = "event=host_panic";

// Prepared at install time; the signal path only reads them.
char g_log_file[PATH_MAX];
// The diagnostics state's switch; none once that state is gone.
std::atomic<const std::atomic<bool>*> g_enabled{nullptr};
// Set by the first thread to enter a handler and never cleared, since the process is ending.
std::atomic_flag g_crashing = ATOMIC_FLAG_INIT;

bool g_installed = false;
std::terminate_handler g_previous_terminate = nullptr;
std::array<struct sigaction, kFatalSignals.size()> g_previous_actions{};
stack_t g_previous_stack{};
// Room to run the handler after a stack overflow on the installing thread.
constexpr std::size_t kAlternateStackSize = 64 * 1024;
alignas(16) char g_alternate_stack[kAlternateStackSize];

// Only async-signal-safe calls from here on.
void write_panic_line() noexcept {
  const std::atomic<bool>* enabled = g_enabled.load();
  if (enabled == nullptr || !enabled->load(std::memory_order_relaxed)) return;
  // accepts is static, so the handler can ask the logger's filter without a logger instance. An
  // empty path means install found the path too long.
  if (!FileLogger::accepts(Level::Error, kLogTarget) || g_log_file[0] == '\0') return;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char line[160];
  std::size_t length =
      format_log_line(line, sizeof line, static_cast<std::int64_t>(now.tv_sec), kLogTarget, Level::Error, kPanicMessage);
  if (length == 0) return;
  (void)append_to_file(g_log_file, line, length);
}

// The first failing thread reports; any other one waits for it to end the process.
void claim_or_wait() noexcept {
  if (!g_crashing.test_and_set()) return;
  // pause returns only after a signal is handled, so the loop keeps this thread parked until the
  // reporting thread ends the process.
  for (;;) ::pause();
}

void restore_default(int signal_number) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

void on_fatal_signal(int signal_number, siginfo_t*, void*) {
  int saved_errno = errno;
  claim_or_wait();
  write_panic_line();
  // With the default action back, the re-raised signal (or the faulting
  // instruction, re-run on return) ends the process as it would have.
  restore_default(signal_number);
  ::raise(signal_number);
  errno = saved_errno;
}

[[noreturn]] void on_terminate() noexcept {
  claim_or_wait();
  write_panic_line();
  restore_default(SIGABRT);
  std::abort();
}

}  // namespace

void use_alternate_signal_stack() {
  // Freed at thread exit, after the stack is switched off again.
  struct ThreadStack {
    std::unique_ptr<char[]> memory{new char[kAlternateStackSize]};
    ThreadStack() {
      stack_t stack{};
      stack.ss_sp = memory.get();
      stack.ss_size = kAlternateStackSize;
      ::sigaltstack(&stack, nullptr);
    }
    ~ThreadStack() {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      ::sigaltstack(&off, nullptr);
    }
  };
  thread_local ThreadStack stack;
}

void reassert_crash_hook() {
  if (!g_installed) return;
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) ::sigaction(signal_number, &action, nullptr);
}

void forget_crash_hook_switch(const std::atomic<bool>& enabled) {
  const std::atomic<bool>* expected = &enabled;
  // Clears the pointer only if it still names this switch, so a later install's switch from
  // another state is left in place.
  g_enabled.compare_exchange_strong(expected, nullptr);
}

void install_crash_hook(const std::filesystem::path& log_file, const std::atomic<bool>& enabled) {
  g_enabled.store(&enabled);
  const std::string& path = log_file.native();
  // The path and its NUL must both fit. A path of PATH_MAX - 1 bytes fits; a longer one leaves the
  // buffer empty, and no line is written.
  if (path.size() < sizeof g_log_file) {
    std::memcpy(g_log_file, path.c_str(), path.size() + 1);
  } else {
    g_log_file[0] = '\0';
  }

  stack_t stack{};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);

  // Only the first install saves the previous handlers, terminate handler and stack. A repeat
  // install just points the signals and terminate at ours again, so remove_crash_hook still
  // restores what was there before the first install.
  if (!g_installed) {
    ::sigaltstack(&stack, &g_previous_stack);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
      ::sigaction(kFatalSignals[i], &action, &g_previous_actions[i]);
    g_previous_terminate = std::set_terminate(on_terminate);
    g_installed = true;
    return;
  }
  for (int signal_number : kFatalSignals) ::sigaction(signal_number, &action, nullptr);
  std::set_terminate(on_terminate);
}

void remove_crash_hook() {
  if (!g_installed) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    ::sigaction(kFatalSignals[i], &g_previous_actions[i], nullptr);
  std::set_terminate(g_previous_terminate);
  ::sigaltstack(&g_previous_stack, nullptr);
  g_installed = false;
}

}  // namespace wendmoor::diagnostics
