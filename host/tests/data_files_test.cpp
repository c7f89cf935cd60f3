/*
 * Covers the single-process rules of the data files. These include loading and saving the primary
 * document against its revision, the location file that can move the data elsewhere, backup
 * rotation and deletion, and the exact on-disk format. They also include how atomic writes fail on
 * full, read-only or blocked folders. Each test starts from a fresh AppFixture and plants files
 * directly with spit.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "data_files/atomic_write.h"
#include "data_files/backups.h"
#include "data_files/documents.h"
#include "data_files/errors.h"
#include "data_files/primary_document.h"
#include "support/app_fixture.h"
#include "support/mounts.h"

namespace wendmoor {
using testing::error_of;
}

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

using Fixture = testing::AppFixture;
using testing::envelope;
using testing::MountedFolder;

TEST(DataFiles, FirstStartLoadsNothingAndCreatesNothing) {
  Fixture f;
  auto snapshot = data_files::load_primary_document(f.app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ((*snapshot)["directory"], f.data_folder().string());
  EXPECT_TRUE((*snapshot)["document"].is_null());
  // After the load the whole temp folder is still empty, so loading creates no folder or file. The
  // first save without an expected revision then writes r1.
  EXPECT_TRUE(fs::is_empty(f.temp.path()));

  ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("r1"), std::nullopt, false));
  auto again = data_files::load_primary_document(f.app);
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)["document"]["revision"], "r1");
}

// The revision rule: what is on disk × what the caller expects × force, for a
// document given as a value and as text.
TEST(DataFiles, RevisionRule) {
  enum class OnDisk { Nothing, StringRevision, NumericRevision, NoRevision };
  struct Case {
    OnDisk disk;
    std::optional<std::string> expected;
    bool force;
    bool writes;
  };
  // Each row gives what is on disk, the expected revision, force, and whether the save writes.
  // Without force a save writes only when the expected revision equals the one on disk. nullopt
  // matches both a missing file and a document whose revision is not a string.
  const std::vector<Case> cases = {
      {OnDisk::Nothing, std::nullopt, false, true},
      {OnDisk::Nothing, "r1", false, false},
      {OnDisk::Nothing, "r1", true, true},
      {OnDisk::StringRevision, std::nullopt, false, false},
      {OnDisk::StringRevision, "r1", false, true},
      {OnDisk::StringRevision, "r2", false, false},
      {OnDisk::StringRevision, "r2", true, true},
      {OnDisk::StringRevision, std::nullopt, true, true},
      {OnDisk::NumericRevision, std::nullopt, false, true},
      {OnDisk::NumericRevision, "7", false, false},
      {OnDisk::NumericRevision, "7", true, true},
      {OnDisk::NoRevision, std::nullopt, false, true},
      {OnDisk::NoRevision, "r1", false, false},
      {OnDisk::NoRevision, "r1", true, true},
  };
  // Each row runs twice: even i saves a Json value and odd i saves the same envelope as pretty
  // text. i / 2 picks the row, so i = 5 is row 2 as text.
  for (std::size_t i = 0; i < cases.size() * 2; ++i) {
    const Case& c = cases[i / 2];
    const bool as_text = i % 2 == 1;
    SCOPED_TRACE("case " + std::to_string(i / 2) + (as_text ? " as text" : ""));
    Fixture f;
    std::string before;
    if (c.disk != OnDisk::Nothing) {
      Json doc = envelope(c.disk == OnDisk::StringRevision ? "r1" : nullptr);
      if (c.disk == OnDisk::NumericRevision) doc["revision"] = 7;
      before = doc.dump(2);
      spit(f.primary(), before);
    }
    auto saved = as_text
                     ? data_files::save_primary_document_text(f.app, *pretty_json(envelope("new")), c.expected, c.force)
                     : data_files::save_primary_document(f.app, envelope("new"), c.expected, c.force);
    if (c.writes) {
      ASSERT_TRUE(saved) << saved.error();
      EXPECT_EQ((*data_files::read_document(f.primary()))["revision"], "new");
    } else {
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error(), "REVISION_CONFLICT");
      // A refused save leaves the disk exactly as it was and does not create a missing file.
      if (c.disk == OnDisk::Nothing) EXPECT_FALSE(fs::exists(f.primary()));
      else EXPECT_EQ(slurp(f.primary()), before);
    }
  }
}

TEST(DataFiles, InvalidJsonOnDisk) {
  Fixture f;
  spit(f.primary(), "{ not json");
  // Unparseable JSON on disk blocks an unforced save and a load with the same error prefix, while
  // a forced save overwrites it.
  auto refused = data_files::save_primary_document(f.app, envelope("a"), std::nullopt, false);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("数据文件不是有效的 JSON: ")) << refused.error();
  EXPECT_EQ(slurp(f.primary()), "{ not json");

  auto load = data_files::load_primary_document(f.app);
  ASSERT_FALSE(load);
  EXPECT_TRUE(load.error().starts_with("数据文件不是有效的 JSON: "));

  ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("a"), std::nullopt, true));
  EXPECT_EQ((*data_files::read_document(f.primary()))["revision"], "a");
}

TEST(DataFiles, LocationFile) {
  {
    SCOPED_TRACE("object instead of a string");
    Fixture f;
    // A location file holding an object instead of a path string breaks load, save and delete
    // alike.
    spit(f.location_file(), R"({"path":"/tmp"})");
    for (auto outcome : {error_of(data_files::load_primary_document(f.app)),
                         error_of(data_files::save_primary_document(f.app, envelope("a"), std::nullopt, false)),
                         error_of(data_files::delete_saved_data(f.app))}) {
      EXPECT_TRUE(outcome.starts_with("数据目录配置已损坏: ")) << outcome;
    }
  }
  {
    SCOPED_TRACE("broken JSON");
    Fixture f;
    spit(f.location_file(), R"("/tmp)");
    auto load = data_files::load_primary_document(f.app);
    ASSERT_FALSE(load);
    EXPECT_TRUE(load.error().starts_with("数据目录配置已损坏: "));
  }
  {
    SCOPED_TRACE("points at a folder that is gone");
    Fixture f;
    const fs::path gone = f.temp.path() / "synced" / "wendmoor";
    // A valid location naming a folder that does not exist yet loads as empty. The first save then
    // creates that folder instead of the default one.
    spit(f.location_file(), Json(gone.string()).dump());
    auto load = data_files::load_primary_document(f.app);
    ASSERT_TRUE(load) << load.error();
    EXPECT_EQ((*load)["directory"], gone.string());
    EXPECT_TRUE((*load)["document"].is_null());
    ASSERT_TRUE(data_files::save_primary_document(f.app, envelope("a"), std::nullopt, false));
    EXPECT_TRUE(fs::exists(gone / "wendmoor-data.json"));
    EXPECT_FALSE(fs::exists(f.data_folder()));
  }
}

TEST(DataFiles, ReplaceKeepsThreeNewestBackups) {
  Fixture f;
  spit(f.primary(), envelope("current").dump(2));
  for (const char* stamp : {"1700000000001", "1700000000002", "1700000000003", "1700000000004"})
    spit(f.data_folder() / (std::string("wendmoor-auto-backup-") + stamp + ".json"), "{}");
  // The fixed clock names the new backup after 1800000000000 ms, the newest stamp. With three
  // kept, stamps ending 0001 and 0002 are removed.
  f.platform.fixed_now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1800000000000));

  ASSERT_TRUE(data_files::replace_primary_document(f.app, envelope("restored")));

  auto backups = data_files::backup_files(f.data_folder());
  ASSERT_TRUE(backups);
  std::vector<std::string> names;
  for (const auto& p : *backups) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"wendmoor-auto-backup-1700000000003.json",
                                             "wendmoor-auto-backup-1700000000004.json",
                                             "wendmoor-auto-backup-1800000000000.json"}));
  // The new backup holds the document that was current before the replace.
  EXPECT_EQ((*data_files::read_document(f.data_folder() / names.back()))["revision"], "current");
  EXPECT_EQ((*data_files::read_document(f.primary()))["revision"], "restored");
}

TEST(DataFiles, NotesFileCountsAsBackupAndDeleteRemovesEverything) {
  Fixture f;
  spit(f.primary(), envelope("x").dump());
  spit(f.data_folder() / "wendmoor-auto-backup-1700000000001.json", "{}");
  // The notes file carries the backup prefix, so it counts as a backup and sorts after the numeric
  // stamps; my-export.json does not count.
  spit(f.data_folder() / "wendmoor-auto-backup-notes.json", "notes");
  spit(f.data_folder() / "my-export.json", "{}");
  spit(f.location_file(), Json(f.data_folder().string()).dump());

  auto backups = data_files::backup_files(f.data_folder());
  ASSERT_TRUE(backups);
  ASSERT_EQ(backups->size(), 2u);
  EXPECT_EQ(backups->back().filename(), "wendmoor-auto-backup-notes.json");

  // delete removes the primary file and every backup but leaves other files and the location file.
  ASSERT_TRUE(data_files::delete_saved_data(f.app));
  EXPECT_FALSE(fs::exists(f.primary()));
  EXPECT_TRUE(data_files::backup_files(f.data_folder())->empty());
  EXPECT_TRUE(fs::exists(f.data_folder() / "my-export.json"));
  EXPECT_TRUE(fs::exists(f.location_file()));

  ASSERT_TRUE(data_files::delete_saved_data(f.app)) << "nothing left to delete is not an error";
  Fixture empty;
  EXPECT_TRUE(data_files::delete_saved_data(empty.app));
}

TEST(DataFiles, ReadBackMismatchIsReported) {
  for (bool as_text : {false, true}) {
    Fixture f;
    // The hook overwrites the target right after the write, so the read-back check finds another
    // revision and the save fails even though it was written.
    data_files::set_after_write_hook([](const fs::path& target) { spit(target, R"({"revision":"someone else"})"); });
    auto saved = as_text ? data_files::save_primary_document_text(f.app, *pretty_json(envelope("mine")), std::nullopt, false)
                         : data_files::save_primary_document(f.app, envelope("mine"), std::nullopt, false);
    data_files::set_after_write_hook(nullptr);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "写入后的数据校验失败");
  }
}

TEST(DataFiles, FileFormatMatchesSortedPrettyJson) {
  // Compares against checked-in fixtures: the written file is sorted, pretty JSON, and no
  // temporary file is left in the folder.
  const fs::path fixtures = fs::path(WENDMOOR_SOURCE_DIR) / "host" / "tests" / "fixtures";
  auto input = data_files::read_document(fixtures / "format_input.json");
  ASSERT_TRUE(input) << input.error();
  TempDir temp;
  ASSERT_TRUE(data_files::write_document(temp.path() / "out.json", *input));
  EXPECT_EQ(slurp(temp.path() / "out.json"), slurp(fixtures / "format_expected.json"));
  EXPECT_FALSE(fs::exists(temp.path() / ".wendmoor-data.json.tmp"));

  // The same document saved as text, as the interface sends it: unordered
  // and compact (rewritten), or already in the format (written as it is).
  for (const std::string& text : {slurp(fixtures / "format_input.json"), slurp(fixtures / "format_expected.json")}) {
    Fixture f;
    ASSERT_TRUE(data_files::save_primary_document_text(f.app, text, std::nullopt, true));
    EXPECT_EQ(slurp(f.primary()), slurp(fixtures / "format_expected.json"));
  }
}

TEST(DataFiles, AtomicWriteErrors) {
  // A path with no parent folder is refused outright. A parent that cannot be created because a
  // plain file is in the way fails with the folder-creation prefix.
  EXPECT_EQ(error_of(data_files::atomic_write("relative-without-folder.json", "x")), "文件路径缺少父目录");
  TempDir temp;
  spit(temp.path() / "plain-file", "x");
  auto blocked = data_files::atomic_write(temp.path() / "plain-file" / "sub" / "a.json", "x");
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("无法创建数据目录: ")) << blocked.error();
}


TEST(DataFiles, FullDiskKeepsPreviousFile) {
  Fixture f;
  // A 64 KiB tmpfs holding 60 KiB of filler leaves less room than the 32 KiB note needs, so
  // writing the temporary file fails.
  MountedFolder disk(f.data_folder(), "tmpfs", "size=64k", 0);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string previous = envelope("old").dump(2);
  spit(f.primary(), previous);
  spit(f.data_folder() / "filler", std::string(60 * 1024, 'x'));

  Json big = envelope("new");
  big["data"]["appData"]["notes"] = std::string(32 * 1024, 'y');
  auto saved = data_files::save_primary_document(f.app, big, "old", false);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("无法写入临时数据文件: ")) << saved.error();
  // The old file is untouched and the partial temporary file is removed.
  EXPECT_EQ(slurp(f.primary()), previous);
  EXPECT_FALSE(fs::exists(f.data_folder() / ".wendmoor-data.json.tmp"));
}

TEST(DataFiles, ReadOnlyFolderKeepsPreviousFile) {
  Fixture f;
  const std::string previous = envelope("old").dump(2);
  spit(f.primary(), previous);
  MountedFolder read_only = MountedFolder::read_only(f.data_folder());
  if (!read_only.mounted()) GTEST_SKIP() << "cannot remount the folder read-only here";
  auto saved = data_files::save_primary_document(f.app, envelope("new"), "old", false);
  // The folder is made writable again right after the save attempt, before any assertion can
  // return.
  read_only.unmount();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("无法写入临时数据文件: ")) << saved.error();
  EXPECT_EQ(slurp(f.primary()), previous);
}

TEST(DataFiles, PathTextReplacesInvalidUtf8) {
  // Valid UTF-8 passes unchanged. Each byte that cannot be part of a valid sequence becomes
  // U+FFFD, so the encoded surrogate 0xED 0xA0 0x80 gives three replacements.
  EXPECT_EQ(data_files::path_text("/tmp/caf\xC3\xA9"), "/tmp/caf\xC3\xA9");
  EXPECT_EQ(data_files::path_text("/tmp/bad\xFF\xC3"), "/tmp/bad\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(data_files::path_text("/\xED\xA0\x80"), "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace wendmoor
