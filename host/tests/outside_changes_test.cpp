#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "data_files/documents.h"
#include "data_files/outside_changes.h"
#include "data_files/own_revisions.h"
#include "data_files/primary_document.h"
#include "support/app_fixture.h"
#include "system/folder_monitor.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;
using testing::envelope;

// Turns the main loop until the condition holds or a generous bound passes;
// the caller asserts on the condition, never on the time taken.
template <class Condition>
bool turn_loop_until(Condition condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < give_up) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

// Another program writing the file the way sync engines do: a temporary
// file renamed over the target.
void write_as_another_program(const fs::path& target, const std::string& text) {
  const fs::path temporary = target.parent_path() / ".syncthing.wendmoor-data.json.tmp";
  std::ofstream(temporary, std::ios::binary) << text;
  fs::rename(temporary, target);
}

// A watch on a data folder that records every look and every report.
struct Watched {
  explicit Watched(const fs::path& folder) : check(folder) {
    monitor = FolderMonitor::watch(folder, [this] {
      ++looks;
      if (auto change = check.check()) reports.push_back(*change);
    });
  }
  data_files::OutsideChangeCheck check;
  std::unique_ptr<FolderMonitor> monitor;
  int looks = 0;
  std::vector<data_files::OutsideChange> reports;
};

TEST(OutsideChanges, ReportsAnotherProcessesSaveAndNotOurOwn) {
  AppFixture f;
  ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("r0"), std::nullopt, false));
  Watched watched(f.data_folder());
  ASSERT_NE(watched.monitor, nullptr);

  // Our own save is seen by the watch, and is no news.
  ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("ours-1"), "r0", false));
  ASSERT_TRUE(turn_loop_until([&] { return watched.looks >= 1; }));
  EXPECT_TRUE(watched.reports.empty());

  // The same save code in another process is news: its revision is not ours.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(data_files::write_document(f.primary(), envelope("theirs-1")) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(turn_loop_until([&] { return !watched.reports.empty(); }));
  ASSERT_EQ(watched.reports.size(), 1u);
  EXPECT_EQ(watched.reports[0].revision, "theirs-1");
  EXPECT_TRUE(watched.reports[0].conflict_copies.empty());

  // A sync engine's replacement is news too, once.
  const int looks = watched.looks;
  write_as_another_program(f.primary(), envelope("engine-1").dump());
  ASSERT_TRUE(turn_loop_until([&] { return watched.reports.size() >= 2; }));
  EXPECT_EQ(watched.reports[1].revision, "engine-1");
  EXPECT_GT(watched.looks, looks);
}

TEST(OutsideChanges, ReportsAConflictCopyOnceAndSetsItAside) {
  AppFixture f;
  ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("r0"), std::nullopt, false));
  Watched watched(f.data_folder());
  ASSERT_NE(watched.monitor, nullptr);

  const std::string copy = "wendmoor-data.sync-conflict-20261215-101500-ABCDEFG.json";
  const std::string broken = "wendmoor-data (conflicted copy 2026-12-15).json";
  write_as_another_program(f.data_folder() / copy, envelope("theirs").dump());
  ASSERT_TRUE(turn_loop_until([&] { return !watched.reports.empty(); }));
  EXPECT_EQ(watched.reports[0].revision, std::nullopt);
  EXPECT_EQ(watched.reports[0].conflict_copies, std::vector<std::string>{copy});

  std::ofstream(f.data_folder() / broken) << "{ not json";
  ASSERT_TRUE(turn_loop_until([&] { return watched.reports.size() >= 2; }));
  EXPECT_EQ(watched.reports[1].conflict_copies, std::vector<std::string>{broken}) << "the first copy is not news again";

  auto copies = data_files::read_conflict_copies(f.app);
  ASSERT_TRUE(copies) << copies.error();
  ASSERT_EQ(copies->size(), 2u);
  EXPECT_EQ((*copies)[0]["name"], broken);
  EXPECT_TRUE((*copies)[0].contains("error"));
  EXPECT_EQ((*copies)[1]["name"], copy);
  EXPECT_EQ(Json::parse((*copies)[1]["documentText"].get<std::string>())["revision"], "theirs");

  ASSERT_TRUE(data_files::set_aside_conflict_copy(f.app, copy));
  EXPECT_FALSE(fs::exists(f.data_folder() / copy));
  EXPECT_EQ(Json::parse(testing::slurp(f.data_folder() / "merged-conflicts" / copy))["revision"], "theirs");
  // A second copy of the same name keeps the first one aside.
  write_as_another_program(f.data_folder() / copy, envelope("again").dump());
  ASSERT_TRUE(data_files::set_aside_conflict_copy(f.app, copy));
  EXPECT_EQ(Json::parse(testing::slurp(f.data_folder() / "merged-conflicts" / copy))["revision"], "theirs");
  EXPECT_EQ(std::distance(fs::directory_iterator(f.data_folder() / "merged-conflicts"), fs::directory_iterator()), 2);

  EXPECT_FALSE(data_files::set_aside_conflict_copy(f.app, "wendmoor-data.json"));
  EXPECT_FALSE(data_files::set_aside_conflict_copy(f.app, "../wendmoor-data.sync-conflict-x.json"));
}

// A change made between the page's load and the start of the watch is news
// at the watch's first look: it compares with what the load served, not with
// what the file holds by then.
TEST(OutsideChanges, AWatchStartedAfterALoadSeesAChangeMadeInBetween) {
  struct Case {
    const char* name;
    std::optional<const char*> on_disk_at_load;  // nothing: no document yet
    std::optional<const char*> written_after;    // by another program
    std::optional<std::string> reported;
  };
  const Case cases[] = {
      {"replaced after the load", "r0", "theirs-1", "theirs-1"},
      {"first written after a load that found none", std::nullopt, "theirs-1", "theirs-1"},
      {"unchanged since the load", "r0", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    fs::create_directories(f.data_folder());
    if (c.on_disk_at_load) ASSERT_TRUE(data_files::save_primary_document(f.app, envelope(*c.on_disk_at_load), std::nullopt, false));
    ASSERT_TRUE(data_files::load_primary_document_text(f.app));
    const auto served = data_files::served_revision(f.data_folder());
    ASSERT_TRUE(served.has_value()) << "the load noted what it served";
    EXPECT_EQ(served->revision, c.on_disk_at_load ? std::optional<std::string>(*c.on_disk_at_load) : std::nullopt);
    if (c.written_after) write_as_another_program(f.primary(), envelope(*c.written_after).dump());

    data_files::OutsideChangeCheck check(f.data_folder(), served->revision, served->stamp);
    const auto change = check.check();
    EXPECT_EQ(change ? change->revision : std::nullopt, c.reported);
    EXPECT_FALSE(check.check().has_value()) << "news once";
  }
}

// The first look after a load trusts the load's reading of a file whose
// stamp is unchanged and settled; anything that may have changed is read.
TEST(OutsideChanges, TheFileTheLoadReadIsReadAgainOnlyWhenItMayHaveChanged) {
  constexpr std::int64_t kLater = 10'000'000'000;
  struct Case {
    const char* name;
    bool settled;                              // the load read the file long after its last write
    std::optional<const char*> written_after;  // by another program; same size as "outside-0"
    bool in_place;
    std::optional<std::string> reported;
  };
  // Revisions no save of this process wrote, so each is news when read.
  const Case cases[] = {
      // The known revision differs from the file on purpose: only a read
      // of the file would report "outside-0".
      {"unchanged, settled: not read", true, std::nullopt, false, std::nullopt},
      {"unchanged, just written: read", false, std::nullopt, false, "outside-0"},
      {"replaced, settled stamp", true, "outside-1", false, "outside-1"},
      {"rewritten in place in the tick of the load", false, "outside-1", true, "outside-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    fs::create_directories(f.data_folder());
    write_as_another_program(f.primary(), envelope("outside-0").dump());
    ASSERT_TRUE(data_files::load_primary_document_text(f.app));
    auto served = data_files::served_revision(f.data_folder());
    ASSERT_TRUE(served && served->stamp) << "the load noted the stamp of what it read";
    FileStamp stamp = *served->stamp;
    if (c.settled) stamp.taken_ns = std::max(stamp.modified_ns, stamp.changed_ns) + kLater;
    if (c.written_after) {
      const std::string text = envelope(*c.written_after).dump();
      if (c.in_place) {
        std::ofstream(f.primary(), std::ios::binary | std::ios::trunc) << text;
      } else {
        write_as_another_program(f.primary(), text);
      }
    }

    data_files::OutsideChangeCheck check(f.data_folder(), "held-by-the-page", stamp);
    const auto change = check.check();
    EXPECT_EQ(change ? change->revision : std::nullopt, c.reported);
  }
}

TEST(OutsideChanges, KnowsTheEnginesConflictCopyNames) {
  const struct {
    const char* name;
    bool copy;
  } cases[] = {
      {"wendmoor-data.sync-conflict-20261215-101500-ABCDEFG.json", true},
      {"wendmoor-data (conflicted copy 2026-12-15).json", true},
      {"wendmoor-data (Ada's conflicted copy 2026-12-15).json", true},
      {"wendmoor-data-conflict-20261215.json", true},
      {"wendmoor-data.json", false},
      {".wendmoor-data.json.tmp", false},
      {"wendmoor-auto-backup-20261215.json", false},
      {"wendmoor-data.sync-conflict-20261215.json.tmp", false},
      {"notes (conflicted copy).json", false},
  };
  for (const auto& c : cases) EXPECT_EQ(data_files::is_conflict_copy_name(c.name), c.copy) << c.name;
}

}  // namespace
}  // namespace wendmoor
