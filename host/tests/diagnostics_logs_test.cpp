/*
 * Tests the log file layer on its own, without an app. It covers which files in a folder count as
 * diagnostic logs, pruning by age and then by total size, truncating on clear, formatting a single
 * line, and the file logger that filters, writes and rotates. Time is always supplied from
 * outside: as kNow passed to prune_logs, or as a clock callback given to FileLogger, so ages,
 * timestamps and rotated names are fixed. sparse() makes large files cheaply, so size limits can
 * be reached without writing megabytes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "diagnostics/file_logger.h"
#include "diagnostics/log_files.h"
#include "diagnostics/log_line.h"
#include "support/temp_dir.h"

// Passed to posix_spawn so the spawned program inherits this process's environment.
extern char** environ;

namespace wendmoor::diagnostics {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;
using testing::slurp;
using testing::spit;
using testing::TempDir;

constexpr std::uint64_t kMiB = 1024 * 1024;
// 2026-03-02 08:15:04 UTC
const system_clock::time_point kNow{seconds(1'772'439'304)};

// Converts a system time to the file clock, so a file's age can be set relative to kNow.
void set_modified(const fs::path& file, system_clock::time_point when) {
  fs::last_write_time(file, std::chrono::file_clock::from_sys(when));
}

// A file of `size` bytes that occupies no disk space.
void sparse(const fs::path& file, std::uint64_t size, system_clock::time_point modified) {
  // The file is created empty and then extended. resize_file adds a hole rather than written
  // bytes, so file_size reports the full size while almost nothing is stored.
  spit(file, "");
  fs::resize_file(file, size);
  set_modified(file, modified);
}

std::vector<std::string> names(const std::vector<fs::path>& files) {
  std::vector<std::string> out;
  for (const fs::path& f : files) out.push_back(f.filename().string());
  return out;
}

// Lists every entry, not only diagnostic files, and sorts by name so the comparison does not
// depend on directory order.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
  std::ranges::sort(out);
  return out;
}

// Any suffix after the base name counts. Other case, non-UTF-8 names, folders and symlinks are
// excluded. Results are ordered by modification time, oldest first, so the day-old rotated file
// leads and the current log comes last. A missing folder yields an empty list, not an error.
TEST(DiagLogFiles, ListsOnlyRegularFilesWithTheBaseNameOldestFirst) {
  TempDir temp;
  const fs::path dir = temp.path();
  spit(dir / "wendmoor-diagnostics.log", "current");
  set_modified(dir / "wendmoor-diagnostics.log", kNow);
  spit(dir / "wendmoor-diagnostics_2026-03-01_10-00-00.log", "older");
  set_modified(dir / "wendmoor-diagnostics_2026-03-01_10-00-00.log", kNow - seconds(86400));
  spit(dir / "wendmoor-diagnostics-anything", "any suffix counts");
  set_modified(dir / "wendmoor-diagnostics-anything", kNow - seconds(10));
  spit(dir / "notes.txt", "foreign");
  spit(dir / "wendmoor.log", "product name alone");
  spit(dir / "Wendmoor-diagnostics.log", "different case");
  spit(dir / "wendmoor-diagnostics\xff.log", "not UTF-8");
  fs::create_directory(dir / "wendmoor-diagnostics-folder");
  fs::create_symlink(dir / "notes.txt", dir / "wendmoor-diagnostics-link.log");

  EXPECT_EQ(names(diagnostic_files(dir)),
            (std::vector<std::string>{"wendmoor-diagnostics_2026-03-01_10-00-00.log", "wendmoor-diagnostics-anything",
                                      "wendmoor-diagnostics.log"}));
  EXPECT_TRUE(diagnostic_files(dir / "missing").empty());
}

// File names are checked as strict UTF-8, which explains why the \xff name above was not listed.
TEST(DiagLogFiles, Utf8Validation) {
  EXPECT_TRUE(is_valid_utf8("wendmoor-diagnostics-诊断.log"));
  EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xff"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong "/"
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(is_valid_utf8("abc\xE4\xB8"));       // cut short
}

// The cutoff is 604 800 seconds and the comparison is strict. A file exactly that old stays, while
// one a second or even a nanosecond older goes. Future times are kept, and files without the base
// name are never touched, whatever their age.
TEST(DiagPrune, AgePassDeletesOnlyFilesStrictlyOlderThanSevenDays) {
  TempDir temp;
  const fs::path dir = temp.path();
  struct Case {
    const char* name;
    system_clock::time_point modified;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"wendmoor-diagnostics.log", kNow, true},
      {"wendmoor-diagnostics_exactly-7-days.log", kNow - seconds(604'800), true},
      {"wendmoor-diagnostics_7-days-and-1-s.log", kNow - seconds(604'801), false},
      {"wendmoor-diagnostics_7-days-and-1-ns.log", kNow - seconds(604'800) - std::chrono::nanoseconds(1), false},
      {"wendmoor-diagnostics_a-month.log", kNow - seconds(30 * 86'400), false},
      {"wendmoor-diagnostics_future.log", kNow + seconds(3600), true},
      {"notes.txt", kNow - seconds(30 * 86'400), true},
      {"wendmoor", kNow - seconds(30 * 86'400), true},
  };
  for (const Case& c : cases) {
    spit(dir / c.name, "line\n");
    set_modified(dir / c.name, c.modified);
  }
  prune_logs(dir, kNow);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.kept) << c.name;
}

// Diagnostic files are deleted oldest first until their total is at most 10 MiB. In the first case
// 6 + 3 + 2 = 11 MiB, so removing the 6 MiB file leaves 5. In the third case 1 byte + 4 + 6 MiB is
// one byte over, so only the 1-byte file goes.
TEST(DiagPrune, SizePassDeletesOldestUntilAtMostTenMiB) {
  struct File {
    const char* name;
    std::uint64_t size;
  };
  struct Case {
    const char* what;
    std::vector<File> files;  // oldest first
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {"11 MiB: only the oldest goes",
       {{"wendmoor-diagnostics_a.log", 6 * kMiB}, {"wendmoor-diagnostics_b.log", 3 * kMiB},
        {"wendmoor-diagnostics.log", 2 * kMiB}},
       {"notes.bin", "wendmoor-diagnostics.log", "wendmoor-diagnostics_b.log"}},
      {"exactly 10 MiB stays",
       {{"wendmoor-diagnostics_a.log", 5 * kMiB}, {"wendmoor-diagnostics.log", 5 * kMiB}},
       {"notes.bin", "wendmoor-diagnostics.log", "wendmoor-diagnostics_a.log"}},
      {"one byte over: oldest goes even if small",
       {{"wendmoor-diagnostics_a.log", 1}, {"wendmoor-diagnostics_b.log", 4 * kMiB},
        {"wendmoor-diagnostics.log", 6 * kMiB}},
       {"notes.bin", "wendmoor-diagnostics.log", "wendmoor-diagnostics_b.log"}},
      {"several old ones go",
       {{"wendmoor-diagnostics_a.log", 4 * kMiB}, {"wendmoor-diagnostics_b.log", 4 * kMiB},
        {"wendmoor-diagnostics_c.log", 4 * kMiB}, {"wendmoor-diagnostics.log", 4 * kMiB}},
       {"notes.bin", "wendmoor-diagnostics.log", "wendmoor-diagnostics_c.log"}},
  };
  // Files start an hour old and are made 60 seconds apart in listed order, so the first listed is
  // the oldest. All are well within seven days, so only the size pass acts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    auto when = kNow - seconds(3600);
    for (const File& f : c.files) {
      sparse(temp.path() / f.name, f.size, when);
      when += seconds(60);
    }
    // Foreign files neither count nor go.
    sparse(temp.path() / "notes.bin", 50 * kMiB, kNow - seconds(7200));
    prune_logs(temp.path(), kNow);
    EXPECT_EQ(listing(temp.path()), c.left);
  }
}

// Clearing truncates every diagnostic file to zero bytes and keeps it. Other files are left alone,
// and a missing folder counts as success.
TEST(DiagClear, EmptiesDiagnosticFilesAndKeepsThem) {
  TempDir temp;
  const fs::path dir = temp.path();
  spit(dir / "wendmoor-diagnostics.log", "a\n");
  spit(dir / "wendmoor-diagnostics_2026-03-01_10-00-00.log", "b\n");
  spit(dir / "notes.txt", "keep me");
  ASSERT_TRUE(clear_logs_at(dir));
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"notes.txt", "wendmoor-diagnostics.log",
                                                    "wendmoor-diagnostics_2026-03-01_10-00-00.log"}));
  EXPECT_EQ(fs::file_size(dir / "wendmoor-diagnostics.log"), 0u);
  EXPECT_EQ(fs::file_size(dir / "wendmoor-diagnostics_2026-03-01_10-00-00.log"), 0u);
  EXPECT_EQ(slurp(dir / "notes.txt"), "keep me");
  EXPECT_TRUE(clear_logs_at(dir / "missing"));
}

// A file that is being executed cannot be opened for writing, even by root:
// the clearing stops there and leaves the newer files alone.
TEST(DiagClear, StopsAtTheFirstFileThatCannotBeOpened) {
  TempDir temp;
  const fs::path dir = temp.path();
  spit(dir / "wendmoor-diagnostics_a.log", "oldest\n");
  set_modified(dir / "wendmoor-diagnostics_a.log", kNow - seconds(300));
  // Ages of 300, 200 and 100 seconds order the files as a, busy, current. That puts the busy file
  // between one that gets cleared and one that must stay untouched.
  fs::copy_file("/bin/sleep", dir / "wendmoor-diagnostics_busy");
  set_modified(dir / "wendmoor-diagnostics_busy", kNow - seconds(200));
  spit(dir / "wendmoor-diagnostics.log", "newest\n");
  set_modified(dir / "wendmoor-diagnostics.log", kNow - seconds(100));

  std::string program = (dir / "wendmoor-diagnostics_busy").string();
  char arg0[] = "sleep";
  char arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t child = 0;
  // If the temporary folder does not allow execution, the spawn fails and the test is skipped.
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    GTEST_SKIP() << "cannot execute files in the temporary folder";
  // Wait until the program is really running from that file.
  fs::path exe = fs::path("/proc") / std::to_string(child) / "exe";
  // Polls /proc/<pid>/exe every 10 ms, for at most 500 tries (5 s), until it names the copied
  // file. Clearing before the exec happens could succeed and give a false result.
  for (int i = 0; i < 500 && fs::read_symlink(exe) != program; ++i) ::usleep(10'000);

  // The child is killed and reaped right after clearing, before any assertion can end the test
  // early.
  auto cleared = clear_logs_at(dir);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  // ETXTBSY stops the clear partway: the oldest file is already empty and the newest still holds
  // its line.
  ASSERT_FALSE(cleared);
  EXPECT_EQ(cleared.error(), "clear diagnostic log: Text file busy (os error 26)");
  EXPECT_EQ(fs::file_size(dir / "wendmoor-diagnostics_a.log"), 0u);
  EXPECT_EQ(slurp(dir / "wendmoor-diagnostics.log"), "newest\n");
}

// Lines are written into a caller's buffer, and the number of bytes used is returned. The cases
// cover time zero, one second before it, leap days and a century year, all in UTC.
TEST(DiagLogLine, FormatsUtcDateTimeTargetAndLevel) {
  struct Case {
    std::int64_t seconds;
    Level level;
    const char* line;
  };
  const std::vector<Case> cases = {
      {1'772'439'304, Level::Info, "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n"},
      {0, Level::Error, "[1970-01-01][00:00:00][wendmoor::diagnostic][ERROR] event=app_ready\n"},
      {-1, Level::Warn, "[1969-12-31][23:59:59][wendmoor::diagnostic][WARN] event=app_ready\n"},
      {951'782'400, Level::Info, "[2000-02-29][00:00:00][wendmoor::diagnostic][INFO] event=app_ready\n"},
      {1'709'251'199, Level::Info, "[2024-02-29][23:59:59][wendmoor::diagnostic][INFO] event=app_ready\n"},
      {4'102'444'800, Level::Info, "[2100-01-01][00:00:00][wendmoor::diagnostic][INFO] event=app_ready\n"},
  };
  for (const Case& c : cases) {
    char buffer[128];
    std::size_t n = format_log_line(buffer, sizeof buffer, c.seconds, kLogTarget, c.level, "event=app_ready");
    EXPECT_EQ(std::string(buffer, n), c.line);
  }
  // A 10-byte buffer cannot hold the line, so 0 is returned instead of a partial line.
  char tiny[10];
  EXPECT_EQ(format_log_line(tiny, sizeof tiny, 0, kLogTarget, Level::Info, "event=app_ready"), 0u);
  // Rotated names carry the time with dashes. A second argument of 2 inserts ".2" before the
  // extension, which gives distinct names within one second.
  EXPECT_EQ(rotated_file_name(1'772'439'304), "wendmoor-diagnostics_2026-03-02_08-15-04.log");
  EXPECT_EQ(rotated_file_name(1'772'439'304, 2), "wendmoor-diagnostics_2026-03-02_08-15-04.2.log");
}

// Only Info and above is written, and only for the exact target; a longer target that merely
// starts with it is dropped. The extra 999 ms does not show because times print to whole seconds,
// so adding one second moves the line to :05. No other file appears.
TEST(DiagLogger, WritesOnlyDiagnosticTargetAtInfoAndAbove) {
  TempDir temp;
  auto now = kNow + std::chrono::milliseconds(999);
  FileLogger logger(temp.path(), [&] { return now; });
  logger.log(Level::Info, kLogTarget, "event=app_ready");
  logger.log(Level::Debug, kLogTarget, "event=debug_dropped");
  logger.log(Level::Trace, kLogTarget, "event=trace_dropped");
  logger.log(Level::Info, "wendmoor", "event=other_target");
  logger.log(Level::Error, "wendmoor::diagnostic::sub", "event=other_target");
  now += seconds(1);
  logger.log(Level::Error, kLogTarget, "event=host_panic");
  EXPECT_EQ(slurp(temp.path() / "wendmoor-diagnostics.log"),
            "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n"
            "[2026-03-02][08:15:05][wendmoor::diagnostic][ERROR] event=host_panic\n");
  EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"wendmoor-diagnostics.log"});
}

// The limit holds exactly two lines, so six lines fill three files. Rotation happens before a
// write would exceed the limit, which means before the third and the fifth line.
TEST(DiagLogger, RotatesBeforeOutgrowingTheLimitAndKeepsEveryFile) {
  TempDir temp;
  const fs::path dir = temp.path();
  const std::string line = "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n";
  auto now = kNow;
  // Room for exactly two lines per file.
  FileLogger logger(dir, [&] { return now; }, 2 * line.size());
  for (int i = 0; i < 6; ++i) logger.log(Level::Info, kLogTarget, "event=app_ready");

  // Three files within one second: the later rotation takes the next free name.
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"wendmoor-diagnostics.log",
                                                    "wendmoor-diagnostics_2026-03-02_08-15-04.1.log",
                                                    "wendmoor-diagnostics_2026-03-02_08-15-04.log"}));
  for (const std::string& name : listing(dir)) EXPECT_EQ(slurp(dir / name), line + line) << name;

  // Sixty-one seconds later the seventh line would overflow the full current file. That file is
  // renamed with the new time and the line starts a fresh current log.
  now += seconds(61);
  logger.log(Level::Info, kLogTarget, "event=update_current");
  EXPECT_TRUE(fs::exists(dir / "wendmoor-diagnostics_2026-03-02_08-16-05.log"));
  EXPECT_EQ(slurp(dir / "wendmoor-diagnostics.log"),
            "[2026-03-02][08:16:05][wendmoor::diagnostic][INFO] event=update_current\n");
}

// A current file already at kMaxLogFileSize is rotated before the first line is written, so it
// never grows past the limit. The rotated name uses the clock's time, not the file's modification
// time.
TEST(DiagLogger, LargeCurrentFileFromAnEarlierRunIsRotatedOnFirstLine) {
  TempDir temp;
  sparse(temp.path() / "wendmoor-diagnostics.log", kMaxLogFileSize, kNow - seconds(60));
  FileLogger logger(temp.path(), [] { return kNow; });
  logger.log(Level::Info, kLogTarget, "event=app_ready");
  EXPECT_EQ(fs::file_size(temp.path() / "wendmoor-diagnostics_2026-03-02_08-15-04.log"), kMaxLogFileSize);
  EXPECT_EQ(slurp(temp.path() / "wendmoor-diagnostics.log"),
            "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n");
}

}  // namespace
}  // namespace wendmoor::diagnostics
