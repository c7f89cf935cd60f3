/*
 * Stress-tests the saving of the primary document across processes and checks what writes do with
 * a planted symlink and with a full disk. TwoProcesses forks two writers. Each writer repeatedly
 * reads the current revision and saves on top of it while the parent keeps reading, and the test
 * then rebuilds the chain of successful saves from their logs. The other tests plant a symlink at
 * the temporary name in each target folder, and fill a small tmpfs so that a safety backup cannot
 * fit.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app.h"
#include "data_files/directories.h"
#include "data_files/backups.h"
#include "data_files/documents.h"
#include "data_files/exports.h"
#include "data_files/png_file.h"
#include "data_files/primary_document.h"
#include "data_files/revision_reader.h"
#include "support/fake_platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Several processes sharing one profile: a second window, or --invoke while
// the window is open. Each child saves in a loop with the revision it read
// last and writes one line "<expected> <new>" for every save that succeeded.
class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    // On a tmpfs the flushes cost nothing and the race is tighter.
    fs::create_directories(data_folder());
    // The mount is best effort. Without privileges the test runs on the ordinary folder, and only
    // TearDown's unmount depends on mounted_.
    mounted_ = ::mount("tmpfs", data_folder().c_str(), "tmpfs", 0, "size=64m") == 0;
  }
  void TearDown() override {
    if (mounted_) ::umount2(data_folder().c_str(), MNT_DETACH);
  }

  fs::path data_folder() const { return temp.path() / "share" / "data"; }
  fs::path primary() const { return data_folder() / "wendmoor-data.json"; }

  static Json document(const std::string& revision) {
    // Large enough that a write takes many system calls.
    return {{"revision", revision}, {"data", {{"notes", std::string(256 * 1024, 'n')}}}};
  }

  // Runs `rounds` read-then-save steps in a child; its successes go to `log`.
  pid_t start_writer(int id, int rounds, const fs::path& log) {
    // The child never returns from here. It builds its own App and leaves through _Exit, so
    // neither gtest's exit handling nor the inherited destructors run in the child.
    pid_t child = ::fork();
    if (child != 0) return child;
    FakePlatform platform(temp.path());
    App app(platform);
    std::ofstream out(log);
    for (int i = 0; i < rounds; ++i) {
      // Reading the revision afresh each round lets the children race: both may read the same
      // revision, and only one of their saves may then succeed.
      auto current = data_files::read_revision(primary());
      if (!current) {
        out << "unreadable " << current.error() << "\n";
        continue;
      }
      const std::string next = std::to_string(id) + "-" + std::to_string(i);
      // force is false, so a save with a stale expected revision must fail with REVISION_CONFLICT.
      // Such losses are expected and are not logged.
      auto saved = data_files::save_primary_document(app, document(next), *current, false);
      if (saved) {
        // An absent revision is logged as "none".
        out << current->value_or("none") << " " << next << "\n";
      } else if (saved.error() != "REVISION_CONFLICT") {
        out << "failed " << saved.error() << "\n";
      }
      // Flushing each line keeps the log complete, because _Exit skips the stream's destructor.
      out.flush();
    }
    std::_Exit(0);
  }

  TempDir temp;
  bool mounted_ = false;
};

TEST_F(TwoProcesses, NoTornFileAndNoLostSave) {
  ASSERT_TRUE(data_files::write_document(primary(), document("start")));
  constexpr int kRounds = 150;
  const fs::path logs[] = {temp.path() / "writer-1.log", temp.path() / "writer-2.log"};
  pid_t writers[] = {start_writer(1, kRounds, logs[0]), start_writer(2, kRounds, logs[1])};

  // Meanwhile a reader never sees anything but a whole document.
  int torn = 0;
  // Polls until both children have exited, counting every read that fails to parse as a torn file.
  for (int alive = 2; alive > 0;) {
    auto revision = data_files::read_revision(primary());
    if (!revision) ++torn;
    alive = 0;
    for (pid_t pid : writers)
      if (::waitpid(pid, nullptr, WNOHANG) == 0) ++alive;
  }
  for (pid_t pid : writers) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(torn, 0);

  // Every acknowledged save built on the one before it: no two saves
  // succeeded from the same revision, and they form one unbroken chain.
  std::map<std::string, std::string> next_of;
  int saves = 0;
  for (const fs::path& log : logs) {
    std::istringstream lines(slurp(log));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string expected, written;
      words >> expected >> written;
      ASSERT_NE(expected, "failed") << line;
      ASSERT_NE(expected, "unreadable") << line;
      // emplace fails when a revision already has a successor, which would mean two saves were
      // accepted from the same starting point.
      EXPECT_TRUE(next_of.emplace(expected, written).second) << "two saves from revision " << expected;
      ++saves;
    }
  }
  EXPECT_GT(saves, 0);
  std::string revision = "start";
  int chain = 0;
  // Walking from "start" must visit every logged save. For example, start→1-0→2-3 with two saves
  // gives chain 2; any gap or fork leaves chain below saves.
  for (auto it = next_of.find(revision); it != next_of.end(); it = next_of.find(revision)) {
    revision = it->second;
    ++chain;
  }
  EXPECT_EQ(chain, saves);
  // The file ends on the last revision of the chain, and no temporary file is left behind.
  EXPECT_EQ(*data_files::read_revision(primary()), revision);
  EXPECT_FALSE(fs::exists(data_folder() / ".wendmoor-data.json.tmp"));
}

// Something planted at the temporary name is replaced, never written through.
TEST(PlantedLink, WritesNeverFollowALinkAtTheTemporaryName) {
  TempDir temp;
  FakePlatform platform(temp.path());
  App app(platform);
  const fs::path outside = temp.path() / "outside" / "precious.txt";
  const fs::path data = temp.path() / "share" / "data";
  const fs::path exports = temp.path() / "Documents";
  struct Case {
    std::string what;
    fs::path folder;
    std::function<Result<void>()> write;
    fs::path written;
  };
  // Each case writes through a different path (save, replace, export, image, location file) into a
  // folder where a symlink to an outside file sits at the temporary name.
  const std::vector<Case> cases = {
      {"save", data, [&] { return data_files::save_primary_document(app, {{"revision", "a"}}, std::nullopt, true); },
       data / "wendmoor-data.json"},
      {"replace with its backup", data,
       [&] { return data_files::replace_primary_document(app, {{"revision", "b"}}); }, data / "wendmoor-data.json"},
      {"export", exports,
       [&]() -> Result<void> {
         // Primes the fake platform to answer the save dialog with this local path.
         platform.answer(DialogChoice::local(exports / "backup.json"));
         auto done = data_files::export_json_document(app, "backup.json", {{"revision", "c"}});
         if (!done) return fail(done.error());
         return {};
       },
       exports / "backup.json"},
      {"image", exports,
       [&]() -> Result<void> {
         platform.answer(DialogChoice::local(exports / "week.png"));
         auto done = data_files::save_png_file(app, "week.png", {0x89, 'P', 'N', 'G'});
         if (!done) return fail(done.error());
         return {};
       },
       exports / "week.png"},
      {"location file", temp.path() / "config",
       [&] { return data_files::persist_directory(app, data); }, temp.path() / "config" / "storage-location.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(outside, "precious");
    fs::create_directories(c.folder);
    const fs::path planted = c.folder / ".wendmoor-data.json.tmp";
    fs::remove(planted);
    // Recreated for each case, since a passing write removes it.
    fs::create_symlink(outside, planted);
    auto written = c.write();
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(slurp(outside), "precious");
    // symlink_status does not follow links, so these check that the link itself is gone and that
    // the written name is a regular file, not a link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.written)));
  }
}

// Mounting needs privileges; without them the case is skipped, not passed.
TEST(Backups, AFailedBackupLeavesNoFile) {
  TempDir temp;
  FakePlatform platform(temp.path());
  App app(platform);
  const fs::path data = temp.path() / "share" / "data";
  fs::create_directories(data);
  if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    fs::path where;
    ~Unmount() { ::umount2(where.c_str(), MNT_DETACH); }
  } unmount{data};

  const std::string current = Json{{"revision", "current"}, {"notes", std::string(24 * 1024, 'c')}}.dump(2);
  spit(data / "wendmoor-data.json", current);
  const std::vector<std::string> good = {"wendmoor-auto-backup-1700000000001.json",
                                         "wendmoor-auto-backup-1700000000002.json",
                                         "wendmoor-auto-backup-1700000000003.json"};
  for (const std::string& name : good) spit(data / name, R"({"revision":"old"})");
  spit(data / "filler", std::string(4 * 1024, 'x'));  // leaves room for less than one more copy

  // Replacing first copies the current file into a new backup. With no room for that copy the
  // replace fails, and the primary file keeps its old contents.
  auto replaced = data_files::replace_primary_document(app, {{"revision", "restored"}});
  ASSERT_FALSE(replaced);
  EXPECT_TRUE(replaced.error().starts_with("无法创建安全备份: ")) << replaced.error();
  // Exactly the three prepared backups remain: no partial copy is left and none of the older
  // backups was pruned.
  auto backups = data_files::backup_files(data);
  ASSERT_TRUE(backups) << backups.error();
  std::vector<std::string> names;
  for (const fs::path& p : *backups) names.push_back(p.filename().string());
  EXPECT_EQ(names, good);
  EXPECT_EQ(slurp(data / "wendmoor-data.json"), current);
  EXPECT_FALSE(fs::exists(data / ".wendmoor-data.json.tmp"));
}

}  // namespace
}  // namespace wendmoor
