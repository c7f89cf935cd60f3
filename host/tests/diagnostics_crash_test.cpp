#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "app/app.h"
#include "diagnostics/diagnostics.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace wendmoor::diagnostics {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Runs in the forked child: start the store, then fail in the given way.
void start_and_crash(const fs::path& root, const std::function<void()>& failure) {
  struct rlimit no_core {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  FakePlatform platform(root);
  auto app = start_app(platform);
  if (!app) std::_Exit(3);
  failure();
  std::_Exit(0);
}

void null_write() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

[[noreturn]] void throw_secret() { throw std::logic_error("secret detail"); }

// The test framework catches what escapes the statement; a noexcept frame
// lets the exception reach std::terminate as it would in the program.
void throw_on_this_thread() noexcept { throw_secret(); }

void throw_in_thread() {
  std::thread([] { throw std::runtime_error("secret detail"); }).join();
}

// Deep enough to run out of any stack; every frame stays alive.
[[gnu::noinline]] int recurse(int depth) {
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0];
}

void overflow_stack() { (void)recurse(0); }

// A command thread of the shell: it asks for its own alternate stack first.
void overflow_stack_in_command_thread() {
  std::thread([] {
    use_alternate_signal_stack();
    overflow_stack();
  }).join();
}

// What the web engine's runtime does in the window process: its own handler,
// installed after ours, without an alternate stack, passing faults it does
// not own to the one it found.
struct sigaction g_found_by_engine;
void engine_handler(int signal_number, siginfo_t* info, void* context) {
  g_found_by_engine.sa_sigaction(signal_number, info, context);
}
void overflow_stack_after_the_engine_started() {
  struct sigaction engine {};
  engine.sa_sigaction = engine_handler;
  engine.sa_flags = SA_SIGINFO;
  sigfillset(&engine.sa_mask);
  ::sigaction(SIGSEGV, &engine, &g_found_by_engine);
  reassert_crash_hook();
  overflow_stack();
}

struct Failure {
  const char* what;
  std::function<void()> fail;
  int signal;
};

const std::vector<Failure>& failures() {
  static const std::vector<Failure> all = {
      {"segmentation fault", null_write, SIGSEGV},
      {"raised SIGBUS", [] { ::raise(SIGBUS); }, SIGBUS},
      {"raised SIGFPE", [] { ::raise(SIGFPE); }, SIGFPE},
      {"raised SIGILL", [] { ::raise(SIGILL); }, SIGILL},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"uncaught exception in another thread", throw_in_thread, SIGABRT},
      {"uncaught exception on the starting thread", throw_on_this_thread, SIGABRT},
      {"stack overflow on the starting thread", overflow_stack, SIGSEGV},
      {"stack overflow in a command thread", overflow_stack_in_command_thread, SIGSEGV},
      {"stack overflow after the web engine took the signals", overflow_stack_after_the_engine_started, SIGSEGV},
  };
  return all;
}

class DiagCrashHookDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  fs::path log_file() const { return temp.path() / "state" / "logs" / "wendmoor-diagnostics.log"; }
  fs::path marker_file() const { return temp.path() / "config" / "diagnostic-run-marker.json"; }
  TempDir temp;
};

TEST_F(DiagCrashHookDeathTest, WritesOneHostPanicLineAndNothingElse) {
  const std::regex panic_line(
      R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[wendmoor::diagnostic\]\[ERROR\] event=host_panic\n)");
  for (const Failure& f : failures()) {
    SCOPED_TRACE(f.what);
    fs::remove_all(temp.path() / "state");
    EXPECT_EXIT(start_and_crash(temp.path(), f.fail), ::testing::KilledBySignal(f.signal), ::testing::IsEmpty());
    std::string log = slurp(log_file());
    EXPECT_TRUE(std::regex_match(log, panic_line)) << log;
    // The run stays marked as running, so the next start counts it.
    EXPECT_EQ(slurp(marker_file()).substr(0, 15), R"({"running":true)");
  }
}

TEST_F(DiagCrashHookDeathTest, WritesNothingWhenDiagnosticsAreOff) {
  spit(temp.path() / "config" / "diagnostic-settings.json", R"({"enabled":false})");
  for (const Failure& f : failures()) {
    SCOPED_TRACE(f.what);
    EXPECT_EXIT(start_and_crash(temp.path(), f.fail), ::testing::KilledBySignal(f.signal), ::testing::IsEmpty());
    EXPECT_FALSE(fs::exists(log_file()));
  }
}

TEST_F(DiagCrashHookDeathTest, NextStartCountsTheCrash) {
  EXPECT_EXIT(start_and_crash(temp.path(), null_write), ::testing::KilledBySignal(SIGSEGV), ::testing::IsEmpty());
  FakePlatform platform(temp.path());
  auto app = start_app(platform);
  ASSERT_TRUE(app);
  app->reset();
  remove_crash_hook();
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":1,"acknowledgedCount":0})");
}

}  // namespace
}  // namespace wendmoor::diagnostics
