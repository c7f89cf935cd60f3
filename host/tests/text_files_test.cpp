/*
 * Tests the save_text_file and choose_calendar_file commands through the dispatcher, with
 * FakePlatform's queued answers standing in for the user. The fixture's executor runs each task
 * inline, so a reply arrives before call() returns. The tests check the bytes written and read,
 * the filter and suggested name shown, refusal of an unknown kind before any dialog, size limits,
 * cancellation, and replacement of invalid UTF-8.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "commands/dispatcher.h"
#include "support/app_fixture.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::slurp;
using testing::spit;

struct Fixture : testing::AppFixture {
  // The task runs synchronously and replies at once, so answer is set before dispatch returns.
  commands::Dispatcher dispatcher{app, [](commands::Task task, commands::Reply reply) { reply(task()); }};

  Result<Json> call(std::string_view name, Json args = Json::object()) {
    // The default is a failure, so a dispatch that never replies cannot pass as a success.
    Result<Json> answer = fail("no answer");
    EXPECT_TRUE(dispatcher.dispatch(name, args, [&](Result<Json> outcome) { answer = std::move(outcome); }));
    return answer;
  }
};

TEST(TextFiles, SavesCalendarsAndSpreadsheetsWithTheirOwnFilter) {
  struct Case {
    std::string kind, filter, extension, text;
  };
  // The CRLF line endings, non-ASCII text, leading byte-order mark and quoted comma check that the
  // text is written byte for byte, with no change to line endings or encoding.
  const std::vector<Case> cases = {
      {"ics", "iCalendar", "ics", "BEGIN:VCALENDAR\r\nSUMMARY:咖啡\r\nEND:VCALENDAR\r\n"},
      {"csv", "CSV", "csv", "\xEF\xBB\xBF" "Date,Title\r\n2026-05-01,\"a, b\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Fixture f;
    const fs::path target = f.temp.path() / ("out." + c.extension);
    f.platform.answer(DialogChoice::local(target));
    auto saved = f.call("save_text_file", {{"kind", c.kind}, {"defaultFileName", "x." + c.extension}, {"text", c.text}});
    ASSERT_EQ(saved, Json(true)) << error_of(saved);
    EXPECT_EQ(slurp(target), c.text);
    ASSERT_EQ(f.platform.filters_shown.size(), 1u);
    EXPECT_EQ(f.platform.filters_shown[0].name, c.filter);
    EXPECT_EQ(f.platform.filters_shown[0].extension, c.extension);
    EXPECT_EQ(f.platform.suggested_names, std::vector<std::string>{"x." + c.extension});
  }
}

TEST(TextFiles, AnUnknownKindIsRefusedBeforeAnyDialogAndCancelWritesNothing) {
  Fixture f;
  // The refusal comes from the kind alone, as the empty dialogs_shown below shows.
  EXPECT_FALSE(f.call("save_text_file", {{"kind", "exe"}, {"defaultFileName", "x.exe"}, {"text", "MZ"}}));
  EXPECT_TRUE(f.platform.dialogs_shown.empty());
  // No answer is queued, so the fake cancels and the command replies false without writing.
  EXPECT_EQ(f.call("save_text_file", {{"kind", "ics"}, {"defaultFileName", "x.ics"}, {"text", "t"}}), Json(false));
  // The folder "gone" does not exist, so the write fails and the error starts with the fixed
  // write-error prefix.
  f.platform.answer(DialogChoice::local(f.temp.path() / "gone" / "x.ics"));
  EXPECT_TRUE(error_of(f.call("save_text_file", {{"kind", "ics"}, {"defaultFileName", "x.ics"}, {"text", "t"}}))
                  .starts_with("无法写入导出文件: "));
}

TEST(TextFiles, ChoosesACalendarAndRefusesOneOverTheLimitUnread) {
  Fixture f;
  const fs::path small = f.temp.path() / "small.ics";
  spit(small, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  f.platform.answer(DialogChoice::local(small));
  EXPECT_EQ(f.call("choose_calendar_file", {{"maxBytes", 1000}}), Json("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
  EXPECT_EQ(f.platform.filters_shown.back().extension, "ics");

  // A sparse file of 50 MB: refused by its size, whatever the page's limit.
  const fs::path huge = f.temp.path() / "huge.ics";
  { std::ofstream(huge) << "BEGIN:VCALENDAR"; }
  // resize_file extends the file without writing data. A 50 MB file under a 100 MB maxBytes is
  // still refused, so the host enforces its own ceiling.
  fs::resize_file(huge, 50ULL * 1024 * 1024);
  f.platform.answer(DialogChoice::local(huge));
  auto refused = f.call("choose_calendar_file", {{"maxBytes", 100ULL * 1024 * 1024}});
  EXPECT_EQ(error_of(refused), "导入文件太大");
  f.platform.answer(DialogChoice::local(small));
  // The small file is 32 bytes (17 for the first line, 15 for the second), which is over maxBytes
  // 10.
  EXPECT_EQ(error_of(f.call("choose_calendar_file", {{"maxBytes", 10}})), "导入文件太大");

  // The queue is empty again, so the dialog cancels and the reply is JSON null.
  EXPECT_EQ(f.call("choose_calendar_file", {{"maxBytes", 1000}}), Json(nullptr)) << "a cancelled dialog";
  f.platform.answer(DialogChoice::local(f.temp.path() / "missing.ics"));
  EXPECT_TRUE(error_of(f.call("choose_calendar_file", {{"maxBytes", 1000}})).starts_with("无法读取导入文件: "));
}

TEST(TextFiles, BytesThatAreNotUtf8ReachThePageAsReplacementCharacters) {
  Fixture f;
  const fs::path latin = f.temp.path() / "latin.ics";
  spit(latin, "SUMMARY:Caf\xE9\r\n");
  f.platform.answer(DialogChoice::local(latin));
  // The lone byte \xE9 is not valid UTF-8, so it arrives as U+FFFD, whose UTF-8 encoding is EF BF
  // BD.
  EXPECT_EQ(f.call("choose_calendar_file", {{"maxBytes", 1000}}), Json("SUMMARY:Caf\xEF\xBF\xBD\r\n"));
}

}  // namespace
}  // namespace wendmoor
