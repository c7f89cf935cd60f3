/*
 * Tests choosing, moving to and adopting a data folder. select_data_directory answers a fake
 * folder dialog, checks the folder, reads any primary file in it and issues a selection number
 * from PendingDirectorySelection. move_data_directory, use_existing_directory and
 * cancel_data_directory_selection each use up that number, whether they succeed or not. The
 * location file records the folder in use; when it is absent, the default data folder is used. The
 * last test reaches the same operations through commands::Dispatcher, as the interface and command
 * line do.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <limits>

#include "commands/dispatcher.h"
#include "app/app.h"
#include "common/error_texts.h"
#include "data_files/directories.h"
#include "data_files/backups.h"
#include "data_files/documents.h"
#include "data_files/location.h"
#include "data_files/directory_selection.h"
#include "support/app_fixture.h"
#include "support/mounts.h"

namespace wendmoor {
using testing::error_of;
}

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using data_files::PendingDirectorySelection;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::TempDir;

using testing::envelope;

// Adds helpers on top of AppFixture, which supplies temp, platform, app, data_folder,
// location_file and primary.
struct Fixture : testing::AppFixture {
  // The data folder in use, as the location file (or its absence) says.
  fs::path current_folder() { return *data_files::configured_directory(app); }

  // Writes the same format that a move records, a JSON string of the path, as the check after the
  // first move confirms.
  void use_folder(const fs::path& folder) { spit(location_file(), Json(folder.string()).dump()); }

  // Picks `folder` in the (fake) folder dialog and returns the selection number.
  std::uint64_t select(const fs::path& folder) {
    // The dialog answer must be queued before the call, because selecting shows the dialog once
    // and takes that answer.
    platform.answer(DialogChoice::local(folder));
    auto selection = data_files::select_data_directory(app);
    EXPECT_TRUE(selection) << error_of(selection);
    // Returns 0 for a cancelled or failed selection. Numbers start at 1, so 0 never matches a
    // pending selection.
    if (!selection || selection->is_null()) return 0;
    return (*selection)["selectionId"].get<std::uint64_t>();
  }
};

TEST(DirectoriesSelection, NumbersAreUsedOnceAndTheNewestWins) {
  // At most one path is pending. authorize raises the counter and replaces the pending path; take
  // succeeds only with the current number and then clears it.
  PendingDirectorySelection selection;
  // Before any authorize, no number is accepted, 0 included.
  EXPECT_EQ(error_of(selection.take(0)), "DIRECTORY_SELECTION_INVALID") << "nothing pending at start";
  EXPECT_EQ(error_of(selection.take(1)), "DIRECTORY_SELECTION_INVALID");

  ASSERT_EQ(selection.authorize("/a"), 1u);
  // A wrong number is refused without clearing, so 1 still works on the next line.
  EXPECT_EQ(error_of(selection.take(2)), "DIRECTORY_SELECTION_INVALID") << "wrong number";
  EXPECT_EQ(selection.take(1), fs::path("/a")) << "a wrong number leaves the pending selection alone";
  EXPECT_EQ(error_of(selection.take(1)), "DIRECTORY_SELECTION_INVALID") << "used once only";

  ASSERT_EQ(selection.authorize("/b"), 2u);
  ASSERT_EQ(selection.authorize("/c"), 3u);
  // Authorizing /c replaced /b, so number 2 is dead even though it was never taken.
  EXPECT_EQ(error_of(selection.take(2)), "DIRECTORY_SELECTION_INVALID") << "replaced by the newer selection";
  EXPECT_EQ(selection.take(3), fs::path("/c"));
}

TEST(DirectoriesSelection, ExhaustedCounterAndUnusableState) {
  PendingDirectorySelection selection;
  // Starting at max - 1, the next authorize returns max. One more would need the counter to wrap,
  // so it is refused, and the pending max selection survives.
  selection.set_counter_for_test(std::numeric_limits<std::uint64_t>::max() - 1);
  auto last = selection.authorize("/last");
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(error_of(selection.authorize("/more")), "目录授权编号已耗尽");
  EXPECT_EQ(selection.take(*last), fs::path("/last")) << "a refused authorization keeps the pending one";

  // Once the state is marked unusable, both authorize and take fail with the same text, whatever
  // the number.
  selection.mark_unusable_for_test();
  EXPECT_EQ(error_of(selection.authorize("/x")), "目录授权状态不可用");
  EXPECT_EQ(error_of(selection.take(1)), "目录授权状态不可用");
}

TEST(DirectoriesSelect, ReportsWhatTheFolderHolds) {
  Fixture f;
  // The empty folder gives document null, while a folder holding a primary file returns its parsed
  // document. Each call shows a folder dialog, recorded in dialogs_shown.
  const fs::path empty = f.temp.path() / "empty";
  const fs::path with_data = f.temp.path() / "with-data";
  fs::create_directories(empty);
  spit(Fixture::primary(with_data), envelope("theirs").dump(2));

  f.platform.answer(DialogChoice::local(empty));
  auto first = data_files::select_data_directory(f.app);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, (Json{{"selectionId", 1}, {"directory", empty.string()}, {"document", nullptr}}));

  f.platform.answer(DialogChoice::local(with_data));
  auto second = data_files::select_data_directory(f.app);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ((*second)["selectionId"], 2);
  EXPECT_EQ((*second)["document"], envelope("theirs"));
  EXPECT_EQ(f.platform.dialogs_shown, (std::vector<std::string>{"folder", "folder"}));

  // Number 1 was replaced by 2, so cancelling 1 fails. Cancelling 2 succeeds, and no location file
  // is written by selecting.
  EXPECT_EQ(error_of(data_files::cancel_data_directory_selection(f.app, 1)), "DIRECTORY_SELECTION_INVALID");
  EXPECT_TRUE(data_files::cancel_data_directory_selection(f.app, 2));
  EXPECT_FALSE(fs::exists(f.location_file())) << "selecting alone changes nothing on disk";
}

// When a step after the dialog fails, nothing is authorized and the earlier
// selection stays usable.
TEST(DirectoriesSelect, FailuresAuthorizeNothing) {
  Fixture f;
  const fs::path good = f.temp.path() / "good";
  fs::create_directories(good);
  // This first selection draws number 1 and stays pending through all the failures below.
  const std::uint64_t pending = f.select(good);
  ASSERT_EQ(pending, 1u);

  const fs::path broken = f.temp.path() / "broken";
  spit(Fixture::primary(broken), "{ not json");
  const fs::path plain_file = f.temp.path() / "notes.txt";
  spit(plain_file, "x");

  struct Case {
    const char* what;
    DialogChoice answer;
    std::string error_prefix;
  };
  const std::vector<Case> cases = {
      {"cancelled", DialogChoice::cancelled(), ""},
      {"a file, not a folder", DialogChoice::local(plain_file), "所选位置不是目录"},
      {"a folder that is gone", DialogChoice::local(f.temp.path() / "gone"), "所选位置不是目录"},
      {"a remote location", DialogChoice::non_local("sftp://server/home"), "无法读取所选文件路径: "},
      {"a primary file that is not JSON", DialogChoice::local(broken), "数据文件不是有效的 JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.platform.answer(c.answer);
    auto outcome = data_files::select_data_directory(f.app);
    if (c.error_prefix.empty()) {
      ASSERT_TRUE(outcome) << outcome.error();
      EXPECT_TRUE(outcome->is_null());
    } else {
      ASSERT_FALSE(outcome);
      EXPECT_TRUE(outcome.error().starts_with(c.error_prefix)) << outcome.error();
    }
  }
  // Number 1 is still pending, so the failures neither replaced it nor drew numbers: the next
  // selection gets 2.
  EXPECT_TRUE(data_files::cancel_data_directory_selection(f.app, pending));
  EXPECT_EQ(f.select(good), 2u) << "failed selections drew no numbers";
}

TEST(DirectoriesMove, IntoAnEmptyFolder) {
  Fixture f;
  // A move writes the given document into the empty target, records the target in the location
  // file and removes the old primary. Old backups are left in the old folder.
  spit(Fixture::primary(f.data_folder()), envelope("old").dump(2));
  spit(f.data_folder() / "wendmoor-auto-backup-1700000000000.json", "{}");
  const fs::path target = f.temp.path() / "synced";
  fs::create_directories(target);

  const std::uint64_t id = f.select(target);
  ASSERT_TRUE(data_files::move_data_directory(f.app, id, envelope("moved"), false));

  EXPECT_EQ((*data_files::read_document(Fixture::primary(target)))["revision"], "moved");
  EXPECT_EQ(slurp(f.location_file()), Json(target.string()).dump());
  EXPECT_EQ(f.current_folder(), target);
  EXPECT_FALSE(fs::exists(Fixture::primary(f.data_folder())));
  EXPECT_TRUE(fs::exists(f.data_folder() / "wendmoor-auto-backup-1700000000000.json"))
      << "old backups stay where they were";
  // The number was used by the successful move, so reusing it is refused.
  EXPECT_EQ(error_of(data_files::move_data_directory(f.app, id, envelope("again"), false)),
            "DIRECTORY_SELECTION_INVALID");
}

TEST(DirectoriesMove, IntoAFolderWithData) {
  Fixture f;
  spit(Fixture::primary(f.data_folder()), envelope("old").dump(2));
  const fs::path target = f.temp.path() / "synced";
  const std::string theirs = envelope("theirs").dump(2);
  spit(Fixture::primary(target), theirs);
  // Backups are named from the platform's fixed_now in milliseconds, giving the name checked
  // below.
  f.platform.fixed_now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1800000000000));

  {
    SCOPED_TRACE("without replace");
    const std::uint64_t id = f.select(target);
    // Without replace, a target that holds data is refused with nothing changed on disk, but the
    // number is still used up.
    EXPECT_EQ(error_of(data_files::move_data_directory(f.app, id, envelope("mine"), false)), "TARGET_EXISTS");
    EXPECT_EQ(slurp(Fixture::primary(target)), theirs);
    EXPECT_TRUE(fs::exists(Fixture::primary(f.data_folder())));
    EXPECT_FALSE(fs::exists(f.location_file()));
    EXPECT_EQ(error_of(data_files::cancel_data_directory_selection(f.app, id)), "DIRECTORY_SELECTION_INVALID")
        << "a refused move still used up its number";
  }
  {
    SCOPED_TRACE("with replace");
    const std::uint64_t id = f.select(target);
    ASSERT_TRUE(data_files::move_data_directory(f.app, id, envelope("mine"), true));
    EXPECT_EQ((*data_files::read_document(Fixture::primary(target)))["revision"], "mine");
    // With replace, their file is copied to a backup named from fixed_now before the moved
    // document takes its place.
    EXPECT_EQ(slurp(target / "wendmoor-auto-backup-1800000000000.json"), theirs)
        << "the replaced file is kept as a safety backup in the target folder";
    EXPECT_EQ(f.current_folder(), target);
    EXPECT_FALSE(fs::exists(Fixture::primary(f.data_folder())));
  }
}

// The folder in use chosen again, under its own name or another spelling:
// the file just written is the primary file and must survive.
TEST(DirectoriesMove, SameFolderUnderAnyNameKeepsThePrimaryFile) {
  // Every picked spelling names the same real folder as the one in use, through a symlink, a
  // trailing separator, dot parts or a parent hop. Both operations are run for each spelling, with
  // a fresh Fixture each time.
  struct Case {
    const char* what;
    const char* in_use;  // relative to the temporary root
    const char* picked;
  };
  const std::vector<Case> cases = {
      {"same text", "real", "real"},
      {"picked through a link", "real", "link"},
      {"in use through a link", "link", "real"},
      {"trailing separator", "real", "real/"},
      {"dot component", "real", "./real/."},
      {"through the parent", "real", "other/../real"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool adopt : {false, true}) {
      SCOPED_TRACE(adopt ? "use_existing_directory" : "move_data_directory");
      Fixture f;
      const fs::path root = f.temp.path();
      fs::create_directories(root / "real");
      fs::create_directories(root / "other");
      // link points at real, so link and real name one folder.
      fs::create_directory_symlink(root / "real", root / "link");
      f.use_folder(root / c.in_use);
      spit(Fixture::primary(root / "real"), envelope("current").dump(2));

      const std::uint64_t id = f.select(root / c.picked);
      // Adopting keeps the current document; moving with replace overwrites it with "written".
      // Either way, removing the old primary must not delete the same file through the other name.
      auto outcome = adopt ? data_files::use_existing_directory(f.app, id)
                           : data_files::move_data_directory(f.app, id, envelope("written"), true);
      ASSERT_TRUE(outcome) << outcome.error();
      ASSERT_TRUE(fs::exists(Fixture::primary(root / "real")));
      EXPECT_EQ((*data_files::read_document(Fixture::primary(root / "real")))["revision"],
                adopt ? "current" : "written");
      // The location keeps the spelling as picked, not a resolved path; the fs::path compare here
      // is by element, so "real/" would differ from "real".
      EXPECT_EQ(f.current_folder(), root / c.picked);
    }
  }
}

TEST(DirectoriesMove, FolderWithInvalidUtf8NameIsRefusedBeforeSwitching) {
  Fixture f;
  spit(Fixture::primary(f.data_folder()), envelope("old").dump(2));
  // The lone \xE9 byte is not valid UTF-8, so the location cannot be written as a JSON string. The
  // move is refused before the old folder stops being in use.
  const fs::path target = f.temp.path() / "caf\xE9";
  fs::create_directories(target);
  const std::uint64_t id = f.select(target);

  auto outcome = data_files::move_data_directory(f.app, id, envelope("new"), false);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().starts_with("无法生成数据目录配置: ")) << outcome.error();
  EXPECT_EQ(f.current_folder(), f.data_folder());
  EXPECT_TRUE(fs::exists(Fixture::primary(f.data_folder()))) << "the old folder stays in use, untouched";
}

TEST(DirectoriesMove, OldPrimaryThatCannotBeDeleted) {
  Fixture f;
  const std::string old = envelope("old").dump(2);
  spit(Fixture::primary(f.data_folder()), old);
  const fs::path folder = f.data_folder();
  // The old folder is remounted read-only so that its primary file cannot be deleted; the test is
  // skipped where remounting is not allowed.
  testing::MountedFolder read_only = testing::MountedFolder::read_only(folder);
  if (!read_only.mounted()) GTEST_SKIP() << "cannot remount the folder read-only here";
  const fs::path target = f.temp.path() / "synced";
  fs::create_directories(target);
  const std::uint64_t id = f.select(target);
  auto outcome = data_files::move_data_directory(f.app, id, envelope("new"), false);
  // Unmounted right after the call, before assertions that may leave the test early.
  read_only.unmount();

  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().starts_with("新位置已启用，但无法删除旧主数据文件: ")) << outcome.error();
  // The move itself finished, since the new folder is in use and holds the primary, but the
  // failure is still reported, with the code OLD_PRIMARY_KEPT.
  EXPECT_EQ(errors::code_of(outcome.error()), "OLD_PRIMARY_KEPT");
  EXPECT_EQ(f.current_folder(), target) << "the new folder is in use already";
  EXPECT_EQ(slurp(Fixture::primary(folder)), old);
  EXPECT_TRUE(fs::exists(Fixture::primary(target)));
}

TEST(DirectoriesUseExisting, AdoptsTheFolderOnlyWithReadableData) {
  Fixture f;
  const std::string old = envelope("old").dump(2);
  spit(Fixture::primary(f.data_folder()), old);

  const fs::path empty = f.temp.path() / "empty";
  fs::create_directories(empty);
  std::uint64_t id = f.select(empty);
  // A folder with no primary file cannot be adopted, and the refusal still uses up the number.
  EXPECT_EQ(error_of(data_files::use_existing_directory(f.app, id)), "目标目录没有主数据文件");
  EXPECT_EQ(error_of(data_files::use_existing_directory(f.app, id)), "DIRECTORY_SELECTION_INVALID");

  // Broken after it was selected.
  const fs::path spoiled = f.temp.path() / "spoiled";
  spit(Fixture::primary(spoiled), envelope("fine").dump());
  id = f.select(spoiled);
  // The primary file is spoiled after selection, and adopting reads it again, so the broken file
  // is refused and nothing changes.
  spit(Fixture::primary(spoiled), "{ not json");
  auto refused = data_files::use_existing_directory(f.app, id);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("数据文件不是有效的 JSON: ")) << refused.error();
  EXPECT_EQ(f.current_folder(), f.data_folder());
  EXPECT_EQ(slurp(Fixture::primary(f.data_folder())), old);

  const fs::path theirs = f.temp.path() / "theirs";
  const std::string their_data = envelope("theirs").dump();
  spit(Fixture::primary(theirs), their_data);
  id = f.select(theirs);
  ASSERT_TRUE(data_files::use_existing_directory(f.app, id));
  EXPECT_EQ(f.current_folder(), theirs);
  // The adopted file is left as it was, the old primary is removed and the number is used up.
  EXPECT_EQ(slurp(Fixture::primary(theirs)), their_data) << "adopted data is not rewritten";
  EXPECT_FALSE(fs::exists(Fixture::primary(f.data_folder())));
  EXPECT_EQ(error_of(data_files::use_existing_directory(f.app, id)), "DIRECTORY_SELECTION_INVALID");
}

// Adopting another folder's data removes the current primary file; its data
// survives as a safety backup in the old folder, pruned to the newest three.
TEST(DirectoriesUseExisting, OldPrimaryIsBackedUpBeforeItIsRemoved) {
  Fixture f;
  const std::string mine = envelope("mine").dump(2);
  spit(Fixture::primary(f.data_folder()), mine);
  // Three older backups are written, with stamps ending in 1, 2 and 3.
  for (int stamp : {1, 2, 3}) spit(f.data_folder() / ("wendmoor-auto-backup-170000000000" + std::to_string(stamp) + ".json"), "{}");
  f.platform.fixed_now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1800000000000));
  const fs::path theirs = f.temp.path() / "theirs";
  spit(Fixture::primary(theirs), envelope("theirs").dump());

  ASSERT_TRUE(data_files::use_existing_directory(f.app, f.select(theirs)));
  EXPECT_EQ(f.current_folder(), theirs);
  EXPECT_FALSE(fs::exists(Fixture::primary(f.data_folder())));
  // The removed primary's text is saved as a backup named from fixed_now. Pruning back to three
  // drops the backup stamped ...001, the oldest.
  EXPECT_EQ(slurp(f.data_folder() / "wendmoor-auto-backup-1800000000000.json"), mine);
  auto backups = data_files::backup_files(f.data_folder());
  ASSERT_TRUE(backups);
  EXPECT_EQ(backups->size(), 3u);
  EXPECT_FALSE(fs::exists(f.data_folder() / "wendmoor-auto-backup-1700000000001.json")) << "the oldest was pruned";
  EXPECT_TRUE(data_files::backup_files(theirs)->empty()) << "nothing is backed up in the adopted folder";
}

// A backup that cannot be made stops the switch before anything changes.
TEST(DirectoriesUseExisting, NoSwitchWithoutTheBackup) {
  Fixture f;
  const std::string mine = envelope("mine").dump(2);
  spit(Fixture::primary(f.data_folder()), mine);
  // A folder where the backup name is taken by a folder: the copy fails.
  f.platform.fixed_now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1800000000000));
  // A folder, kept non-empty by its child, takes the backup's name, so copying to it fails.
  fs::create_directories(f.data_folder() / "wendmoor-auto-backup-1800000000000.json" / "blocker");
  const fs::path theirs = f.temp.path() / "theirs";
  spit(Fixture::primary(theirs), envelope("theirs").dump());

  auto refused = data_files::use_existing_directory(f.app, f.select(theirs));
  ASSERT_FALSE(refused);
  // The switch stops at the backup step: the location file is never written and the primary stays
  // intact.
  EXPECT_TRUE(refused.error().starts_with("无法创建安全备份")) << refused.error();
  EXPECT_EQ(f.current_folder(), f.data_folder());
  EXPECT_EQ(slurp(Fixture::primary(f.data_folder())), mine);
  EXPECT_FALSE(fs::exists(f.location_file()));
}

// Leaving an unreadable data file behind: adopting another folder from the
// recovery screen must not delete the file the user may still repair.
TEST(DirectoriesUseExisting, UnreadableOldPrimaryIsKept) {
  for (bool adopt : {true, false}) {
    SCOPED_TRACE(adopt ? "adopt" : "move");
    Fixture f;
    // Truncated JSON that cannot be parsed.
    const std::string broken = "{\"formatVersion\": 1, \"data\": ";
    spit(Fixture::primary(f.data_folder()), broken);
    const fs::path other = f.temp.path() / "other";
    // Adopting needs a readable primary file in the other folder, while moving needs an empty
    // folder there.
    if (adopt) spit(Fixture::primary(other), envelope("theirs").dump());
    else fs::create_directories(other);
    std::uint64_t id = f.select(other);
    auto switched = adopt ? data_files::use_existing_directory(f.app, id)
                          : data_files::move_data_directory(f.app, id, envelope("mine"), false);
    ASSERT_TRUE(switched) << error_of(switched);
    EXPECT_EQ(f.current_folder(), other);
    // In both paths the switch succeeds but the unreadable file stays byte for byte in the old
    // folder.
    EXPECT_EQ(slurp(Fixture::primary(f.data_folder())), broken);
  }
}

// Through the command table, as the interface and the command line reach them.
struct Commands {
  TempDir temp;
  FakePlatform platform{temp.path()};
  App app{platform};
  // The runner executes each task at once and replies inline, so call() has its answer before
  // dispatch returns.
  commands::Dispatcher dispatcher{app, [](commands::Task task, commands::Reply reply) { reply(task()); }};

  Result<Json> call(std::string_view name, Json args = Json::object()) {
    // This failure stands unless the reply callback replaces it.
    Result<Json> answer = fail("no answer");
    EXPECT_TRUE(dispatcher.dispatch(name, args, [&](Result<Json> outcome) { answer = std::move(outcome); }));
    return answer;
  }
};

TEST(DirectoriesCommands, ArgumentErrorsLeaveTheSelectionPending) {
  Commands c;
  EXPECT_EQ(error_of(c.call("cancel_data_directory_selection", {{"selectionId", 1}})),
            "DIRECTORY_SELECTION_INVALID")
      << "a fresh start has nothing pending";

  const fs::path folder = c.temp.path() / "picked";
  fs::create_directories(folder);
  c.platform.answer(DialogChoice::local(folder));
  auto selection = c.call("select_data_directory");
  ASSERT_TRUE(selection) << selection.error();
  ASSERT_EQ((*selection)["selectionId"], 1);

  // A missing replace flag, a string number, a negative number and a missing number are each
  // refused as invalid arguments before the selection is touched.
  for (const Json& args : {Json{{"selectionId", 1}, {"document", envelope("x")}},
                           Json{{"selectionId", "1"}, {"document", envelope("x")}, {"replace", false}},
                           Json{{"selectionId", -1}, {"document", envelope("x")}, {"replace", false}},
                           Json{{"document", envelope("x")}, {"replace", false}}}) {
    auto refused = c.call("move_data_directory", args);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("invalid args")) << refused.error();
  }
  // A fractional number is refused the same way, and no primary file has been written yet.
  EXPECT_FALSE(c.call("use_existing_directory", {{"selectionId", 1.5}}));
  EXPECT_FALSE(fs::exists(folder / "wendmoor-data.json"));

  // Because no argument error used the selection, number 1 still works: the move returns null and
  // writes wendmoor-data.json.
  auto moved = c.call("move_data_directory", {{"selectionId", 1}, {"document", envelope("x")}, {"replace", false}});
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_TRUE(moved->is_null());
  EXPECT_TRUE(fs::exists(folder / "wendmoor-data.json"));
}

}  // namespace
}  // namespace wendmoor
