/*
 * Drives the export and restore commands through a commands::Dispatcher whose task runner runs
 * each task at once on the calling thread. Every call therefore answers synchronously, and the
 * count of tasks shows which work went through a dialog task. FakePlatform supplies the dialog
 * answers queued with answer(). When none is queued, the dialog reads as cancelled.
 * data_files::selected_path is tested on its own first, since every command turns the dialog's
 * choice into a path through it.
 */
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "app/app.h"
#include "data_files/atomic_write.h"
#include "data_files/documents.h"
#include "data_files/exports.h"
#include "data_files/file_names.h"
#include "data_files/png_file.h"
#include "data_files/selected_path.h"
#include "support/app_fixture.h"

namespace wendmoor {
using testing::error_of;
}

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;

struct Fixture : testing::AppFixture {
  int tasks = 0;
  // Runs the task inline and passes its result straight to the reply, counting each one.
  commands::Dispatcher dispatcher{app, [this](commands::Task task, commands::Reply reply) {
                                    ++tasks;
                                    reply(task());
                                  }};

  Result<Json> call(std::string_view name, Json args = Json::object()) {
    // Stays a failure if the dispatcher never replies. The EXPECT also requires dispatch to accept
    // the command name.
    Result<Json> answer = fail("no answer");
    EXPECT_TRUE(dispatcher.dispatch(name, args, [&](Result<Json> outcome) { answer = std::move(outcome); }));
    return answer;
  }
};

// A backup with a non-ASCII name, used to check that exports keep the bytes.
const Json kBackup = {{"documentType", "backup"},
                      {"formatVersion", 1},
                      {"revision", "r-7"},
                      {"data", {{"appData", {{"profileName", "Zoë"}, {"events", Json::array()}}}}}};

TEST(ExportsSelectedPath, FileUrlsOfThisMachineOnly) {
  struct Case {
    std::string location;
    std::optional<std::string> path;  // nothing: refused
  };
  // A host of "localhost" in any letter case, or no host at all, is accepted; any other host or
  // scheme is refused. Percent escapes decode byte by byte, even to invalid UTF-8 such as %FF.
  // Broken escapes, %00 and a relative "file:" are refused.
  const std::vector<Case> cases = {
      {"file:///home/me/a%20b.json", "/home/me/a b.json"},
      {"file://localhost/home/me/x.json", "/home/me/x.json"},
      {"FILE://LocalHost/x.json", "/x.json"},
      {"file:/x.json", "/x.json"},
      {"file:///caf%C3%A9%FF.json", "/caf\xC3\xA9\xFF.json"},
      {"sftp://server/home/me/x.json", std::nullopt},
      {"file://server/home/me/x.json", std::nullopt},
      {"http://localhost/x.json", std::nullopt},
      {"file:///bad%zz.json", std::nullopt},
      {"file:///cut%2", std::nullopt},
      {"file:///nul%00.json", std::nullopt},
      {"file:relative.json", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    auto path = data_files::selected_path(DialogChoice::non_local(c.location));
    if (c.path) {
      ASSERT_TRUE(path) << path.error();
      EXPECT_EQ(path->native(), *c.path);
    } else {
      ASSERT_FALSE(path);
      EXPECT_TRUE(path.error().starts_with("无法读取所选文件路径: ")) << path.error();
    }
  }
  // A local choice passes through unchanged.
  EXPECT_EQ(data_files::selected_path(DialogChoice::local("/plain/path.json")), fs::path("/plain/path.json"));
}

TEST(ExportsJson, WritesWhereTheUserChose) {
  Fixture f;
  const fs::path target = f.temp.path() / "exports" / "mine.json";
  f.platform.answer(DialogChoice::local(target));
  auto written = f.call("export_json_document",
                        {{"defaultFileName", "wendmoor-backup-2026-03-02-0915.json"}, {"document", kBackup}});
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, true);
  EXPECT_EQ(f.tasks, 1) << "runs as a dialog task";
  EXPECT_EQ(f.platform.suggested_names, std::vector<std::string>{"wendmoor-backup-2026-03-02-0915.json"});
  ASSERT_EQ(f.platform.filters_shown.size(), 1u);
  EXPECT_EQ(f.platform.filters_shown[0].name, "JSON");
  EXPECT_EQ(f.platform.filters_shown[0].extension, "json");

  // Byte-equal to pretty_json of the document, with no temporary file left beside the target.
  EXPECT_EQ(slurp(target), *pretty_json(kBackup)) << "the same format as the primary file";
  EXPECT_EQ(data_files::read_document(target), kBackup);
  EXPECT_FALSE(fs::exists(target.parent_path() / ".wendmoor-data.json.tmp"));
  EXPECT_FALSE(fs::exists(f.temp.path() / "share")) << "the data folder is not touched";

  // Replacing an earlier export, chosen as a file URL this time.
  f.platform.answer(DialogChoice::non_local("file://" + target.string()));
  Json newer = kBackup;
  newer["revision"] = "r-8";
  ASSERT_EQ(f.call("export_json_document", {{"defaultFileName", "x.json"}, {"document", newer}}), Json(true));
  EXPECT_EQ((*data_files::read_document(target))["revision"], "r-8");
}

TEST(ExportsJson, CancelAndFailures) {
  Fixture f;
  const Json args = {{"defaultFileName", "x.json"}, {"document", kBackup}};
  // No answer is queued, so the dialog is cancelled and the reply is false.
  EXPECT_EQ(f.call("export_json_document", args), Json(false)) << "a cancelled dialog is not an error";

  f.platform.answer(DialogChoice::non_local("sftp://server/x.json"));
  EXPECT_TRUE(error_of(f.call("export_json_document", args)).starts_with("无法读取所选文件路径: "));

  spit(f.temp.path() / "plain-file", "x");
  // The parent is a regular file, so creating the folder fails.
  f.platform.answer(DialogChoice::local(f.temp.path() / "plain-file" / "x.json"));
  EXPECT_TRUE(error_of(f.call("export_json_document", args)).starts_with("无法创建数据目录: "));

  const fs::path target = f.temp.path() / "checked.json";
  // The hook rewrites the file after the write, so the check that follows finds other bytes. It is
  // cleared before any assertion so later tests write normally.
  data_files::set_after_write_hook([](const fs::path& written) { spit(written, R"({"revision":"other"})"); });
  f.platform.answer(DialogChoice::local(target));
  auto outcome = f.call("export_json_document", args);
  data_files::set_after_write_hook(nullptr);
  EXPECT_EQ(error_of(outcome), "写入后的数据校验失败");
}

TEST(ExportsRestore, ChoosesAnyJsonValue) {
  Fixture f;
  const fs::path array_file = f.temp.path() / "list.json";
  spit(array_file, "[1, \"two\", {\"three\": 3}]");
  const fs::path broken = f.temp.path() / "broken.json";
  spit(broken, "{\"revision\": ");

  f.platform.answer(DialogChoice::local(array_file));
  auto chosen = f.call("choose_json_document");
  ASSERT_TRUE(chosen) << chosen.error();
  // An array is returned as it is; only JSON validity is checked.
  EXPECT_EQ(*chosen, Json::parse(R"([1, "two", {"three": 3}])")) << "the host does not check the shape";
  ASSERT_EQ(f.platform.filters_shown.size(), 1u);
  EXPECT_EQ(f.platform.filters_shown[0].name, "JSON");
  EXPECT_EQ(f.platform.dialogs_shown, std::vector<std::string>{"open"});

  // With nothing queued the open dialog is cancelled and the reply is null.
  auto cancelled = f.call("choose_json_document");
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(cancelled->is_null());

  f.platform.answer(DialogChoice::local(broken));
  EXPECT_TRUE(error_of(f.call("choose_json_document")).starts_with("数据文件不是有效的 JSON: "));
  f.platform.answer(DialogChoice::local(f.temp.path() / "missing.json"));
  EXPECT_TRUE(error_of(f.call("choose_json_document")).starts_with("无法读取数据文件: "));
  f.platform.answer(DialogChoice::non_local("smb://nas/backup.json"));
  EXPECT_TRUE(error_of(f.call("choose_json_document")).starts_with("无法读取所选文件路径: "));
}

TEST(ExportsPng, WritesAndReplacesTheBytes) {
  Fixture f;
  const fs::path target = f.temp.path() / "pictures" / "week.png";
  fs::create_directories(target.parent_path());
  spit(target, std::string(4096, 'o'));  // a longer earlier image: nothing of it may remain

  // JSON integers 0–255 become raw bytes. The expected string is built with length 11 so its NUL
  // bytes count.
  const std::vector<int> bytes = {137, 80, 78, 71, 13, 10, 26, 10, 0, 255, 0};
  f.platform.answer(DialogChoice::local(target));
  auto saved = f.call("save_png_file", {{"defaultFileName", "wendmoor-week-2026-03-02.png"}, {"bytes", bytes}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, true);
  EXPECT_EQ(slurp(target), std::string("\x89PNG\r\n\x1a\n\0\xff\0", 11));
  EXPECT_EQ(f.platform.suggested_names, std::vector<std::string>{"wendmoor-week-2026-03-02.png"});
  EXPECT_EQ(f.platform.filters_shown[0].name, "PNG");
  EXPECT_EQ(f.platform.filters_shown[0].extension, "png");

  const fs::path fresh = f.temp.path() / "pictures" / "empty.png";
  f.platform.answer(DialogChoice::local(fresh));
  // An empty array still creates the file, at zero length.
  ASSERT_EQ(f.call("save_png_file", {{"defaultFileName", "e.png"}, {"bytes", Json::array()}}), Json(true));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_EQ(fs::file_size(fresh), 0u);

  // Nothing queued: cancelled, so false and no write.
  EXPECT_EQ(f.call("save_png_file", {{"defaultFileName", "e.png"}, {"bytes", bytes}}), Json(false));
}

TEST(ExportsPng, WriteFailures) {
  Fixture f;
  const Json args = {{"defaultFileName", "week.png"}, {"bytes", {1, 2, 3}}};
  f.platform.answer(DialogChoice::local(f.temp.path()));  // a folder, not a file
  EXPECT_TRUE(error_of(f.call("save_png_file", args)).starts_with("无法写入图片文件: "));
  f.platform.answer(DialogChoice::local(f.temp.path() / "missing-folder" / "week.png"));
  EXPECT_TRUE(error_of(f.call("save_png_file", args)).starts_with("无法写入图片文件: "));
  f.platform.answer(DialogChoice::non_local("sftp://server/week.png"));
  EXPECT_TRUE(error_of(f.call("save_png_file", args)).starts_with("无法读取所选文件路径: "));
}

// A picture replaced on a disk that fills up mid-write stays whole. Mounting
// needs privileges; without them the case is skipped, not passed.
TEST(ExportsPng, FullDiskKeepsTheEarlierPicture) {
  Fixture f;
  const fs::path folder = f.temp.path() / "full";
  fs::create_directories(folder);
  // A 64 KiB tmpfs holds the 40 KiB filler and the short earlier picture, leaving less than the 32
  // KiB being saved, so the write runs out of space.
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const fs::path target = folder / "week.png";
  const std::string earlier = "\x89PNG earlier picture";
  spit(target, earlier);
  spit(folder / "filler", std::string(40 * 1024, 'x'));

  f.platform.answer(DialogChoice::local(target));
  auto saved = f.call("save_png_file", {{"defaultFileName", "week.png"}, {"bytes", std::vector<int>(32 * 1024, 7)}});
  const std::string kept = slurp(target);
  // Read before unmounting, because detaching hides the tmpfs contents.
  const bool leftover = fs::exists(folder / data_files::kTemporaryFileName);
  ::umount2(folder.c_str(), MNT_DETACH);

  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("无法写入图片文件: ")) << saved.error();
  // The picture error must not reuse wording from the data-file messages.
  EXPECT_EQ(saved.error().find("数据"), std::string::npos) << saved.error();
  EXPECT_EQ(kept, earlier);
  EXPECT_FALSE(leftover);
}

TEST(ExportsPng, BadBytesAreRefusedBeforeTheDialog) {
  Fixture f;
  // Out of range, negative, fractional, string, null, nested, base64 text and object: each is
  // refused during argument checking.
  for (const Json& bytes : {Json{1, 256}, Json{-1}, Json{1.5}, Json{"7"}, Json{nullptr}, Json{{1}},
                            Json("iVBORw0KGgo="), Json::object()}) {
    SCOPED_TRACE(bytes.dump());
    auto refused = f.call("save_png_file", {{"defaultFileName", "week.png"}, {"bytes", bytes}});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("invalid args `bytes`")) << refused.error();
  }
  // A call without defaultFileName fails too. Nothing refused here opened a dialog or ran a task.
  EXPECT_FALSE(f.call("save_png_file", {{"bytes", {1}}}));
  EXPECT_TRUE(f.platform.dialogs_shown.empty());
  EXPECT_EQ(f.tasks, 0);
}

}  // namespace
}  // namespace wendmoor
