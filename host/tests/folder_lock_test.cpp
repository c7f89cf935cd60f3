#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "common/file_io.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::TempDir;

void append_line(const fs::path& log, const std::string& line) {
  std::ofstream(log, std::ios::app) << line << std::endl;
}

// Waits for `line` in `log`; false after 20 s.
bool wait_for_line(const fs::path& log, const std::string& line) {
  for (int i = 0; i < 2000; ++i) {
    if (slurp(log).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A second process holds the folder as `hold` does, logs "held", keeps it a
// moment, logs "released" and lets go. This process then takes the folder's
// lock and logs "taken": with a lock that works, "taken" always comes last.
std::string order_of_holders(const fs::path& folder, const fs::path& log,
                             const std::function<bool()>& hold_in_child) {
  pid_t child = ::fork();
  if (child == 0) {
    if (!hold_in_child()) std::_Exit(2);
    std::_Exit(0);
  }
  if (!wait_for_line(log, "held")) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return "the other process never held the lock";
  }
  auto lock = FolderLock::acquire(folder);
  append_line(log, lock ? "taken" : "failed: " + lock.error().message());
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the other process failed";
  return slurp(log);
}

bool hold_then_release(const fs::path& log, const std::function<bool()>& take) {
  if (!take()) return false;
  append_line(log, "held");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  append_line(log, "released");
  return true;
}

// The lock is the folder's own: a second process waits for it whichever way
// it names the folder and whatever its environment says, and nothing of ours
// is left in the folder for a sync engine to copy.
TEST(FolderLock, ExcludesEveryProcessOnTheMachineAndLeavesNoFile) {
  struct Case {
    const char* name;
    std::function<bool(const fs::path& folder, const fs::path& link, const fs::path& log)> child;
  };
  const Case cases[] = {
      {"same path",
       [](const fs::path& folder, const fs::path&, const fs::path& log) {
         return hold_then_release(log, [&] {
           static std::optional<std::expected<FolderLock, std::error_code>> held;
           held.emplace(FolderLock::acquire(folder));
           return held->has_value();
         });
       }},
      {"through a link, another runtime folder",
       [](const fs::path&, const fs::path& link, const fs::path& log) {
         ::setenv("XDG_RUNTIME_DIR", (link.parent_path() / "other-runtime").c_str(), 1);
         ::setenv("HOME", (link.parent_path() / "other-home").c_str(), 1);
         return hold_then_release(log, [&] {
           static std::optional<std::expected<FolderLock, std::error_code>> held;
           held.emplace(FolderLock::acquire(link));
           return held->has_value();
         });
       }},
      {"a relative path",
       [](const fs::path& folder, const fs::path&, const fs::path& log) {
         if (::chdir(folder.parent_path().c_str()) != 0) return false;
         return hold_then_release(log, [&] {
           static std::optional<std::expected<FolderLock, std::error_code>> held;
           held.emplace(FolderLock::acquire(fs::path(".") / folder.filename() / "."));
           return held->has_value();
         });
       }},
      {"an earlier version's lock file",
       [](const fs::path& folder, const fs::path&, const fs::path& log) {
         return hold_then_release(log, [&] {
           // What earlier versions did: create the file in the folder, lock it.
           int fd = ::open((folder / ".wendmoor.lock").c_str(), O_RDONLY | O_CREAT, 0666);
           return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    const fs::path folder = temp.path() / "data";
    const fs::path link = temp.path() / "link";
    const fs::path log = temp.path() / "order.log";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, link);
    std::ofstream(log).flush();
    const bool earlier_version = std::string(c.name) == "an earlier version's lock file";
    if (earlier_version) std::ofstream(folder / ".wendmoor.lock").flush();

    EXPECT_EQ(order_of_holders(folder, log, [&] { return c.child(folder, link, log); }), "held\nreleased\ntaken\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, earlier_version ? std::vector<std::string>{".wendmoor.lock"} : std::vector<std::string>{});
  }
}

// Within one process, two threads take turns too.
TEST(FolderLock, ThreadsTakeTurns) {
  TempDir temp;
  const fs::path folder = temp.path() / "data";
  fs::create_directories(folder);
  auto first = FolderLock::acquire(folder);
  ASSERT_TRUE(first);
  std::atomic<bool> taken = false;
  std::thread second([&] {
    auto lock = FolderLock::acquire(folder);
    taken = lock.has_value();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(taken) << "taken while the first thread held it";
  first = std::unexpected(std::error_code());
  second.join();
  EXPECT_TRUE(taken);
}

TEST(FolderLock, AMissingFolderIsNamedAsMissing) {
  TempDir temp;
  auto lock = FolderLock::acquire(temp.path() / "absent");
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace wendmoor
