/*
 * Exercises the command dispatcher against an app fixture: which names are allowed, where each
 * command runs, how arguments are refused, and what the revision, opener, store and facility
 * commands answer. Each test builds a Fixture whose task runner runs every task it is handed at
 * once and counts it, so dialog commands answer synchronously and the count shows which commands
 * took the task path. Call records whether a name was recognised and whether, and with what, the
 * reply fired.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands/dispatcher.h"
#include "commands/url_policy.h"
#include "support/app_fixture.h"
#include "generated/build_settings.h"

namespace wendmoor {
namespace {

using commands::Dispatcher;

// handled is what dispatch returned; answered and outcome are set only from inside the reply
// callback.
struct Call {
  bool handled = false;
  bool answered = false;
  Result<Json> outcome = nullptr;
};

struct Fixture : testing::AppFixture {
  int tasks = 0;
  // Runs each task inline and replies with its result, so tests see dialog answers without an
  // event loop while tasks counts the handoffs.
  Dispatcher dispatcher{app, [this](commands::Task task, commands::Reply reply) {
                          ++tasks;
                          reply(task());
                        }};

  Call call(std::string_view name, Json args = Json::object()) {
    Call c;
    // Tests read the Call right after dispatch returns, so each reply they check is expected to
    // have fired by then.
    c.handled = dispatcher.dispatch(name, args, [&c](Result<Json> outcome) {
      c.answered = true;
      c.outcome = std::move(outcome);
    });
    return c;
  }
};

// Compared as a set, so a duplicate in allowed_commands would lower the count below 33. The loop
// then checks a sample of 17 names, not all 33.
TEST(Commands, PermissionSetIsExactlyTheThirtyThreeNames) {
  std::set<std::string_view> names(commands::allowed_commands().begin(), commands::allowed_commands().end());
  EXPECT_EQ(names.size(), 33u);
  for (std::string_view name : {"plugin:store|load", "plugin:store|get", "plugin:store|set", "plugin:store|delete",
                                "plugin:store|save", "plugin:os|locale", "plugin:app|version",
                                "plugin:opener|open_url", "load_primary_document", "load_start_view",
                                "keep_start_view", "record_diagnostic_event",
                                "read_conflict_copies", "set_aside_conflict_copy", "save_text_file", "choose_calendar_file",
                                "send_notification"})
    EXPECT_TRUE(names.contains(name)) << name;
}

// Data-file commands run off the UI thread, dialogs as tasks; the command
// line runs everything but dialogs and the restart.
TEST(Commands, RowsSayWhereTheyRunAndWhoMayRunThem) {
  // Every row is sorted by its mode and its command_line flag. One row can land in both dialog and
  // window_only.
  std::set<std::string_view> data_file, dialog, window_only;
  for (const commands::Command& row : commands::command_table()) {
    if (row.mode == commands::Mode::DataFile) data_file.insert(row.name);
    if (row.mode == commands::Mode::Dialog) dialog.insert(row.name);
    if (!row.command_line) window_only.insert(row.name);
  }
  EXPECT_EQ(data_file, (std::set<std::string_view>{"load_primary_document", "save_primary_document",
                                                    "load_start_view", "keep_start_view",
                                                    "replace_primary_document", "delete_saved_data",
                                                    "move_data_directory", "use_existing_directory",
                                                    "plugin:store|load", "plugin:store|get", "plugin:store|set",
                                                    "plugin:store|delete", "plugin:store|save",
                                                    "read_conflict_copies", "set_aside_conflict_copy"}));
  EXPECT_EQ(dialog, (std::set<std::string_view>{"select_data_directory", "export_json_document",
                                                 "choose_json_document", "save_png_file", "export_diagnostics",
                                                 "save_text_file", "choose_calendar_file"}));
  // Window-only is every dialog plus restart_application and send_notification, so every data-file
  // command must also be allowed on the command line.
  std::set<std::string_view> expected_window_only = dialog;
  expected_window_only.insert("restart_application");
  expected_window_only.insert("send_notification");
  EXPECT_EQ(window_only, expected_window_only);
}

// Without a desktop session (the command line, tests) a notification is an
// error the page ignores, never a crash; a missing title is an argument error.
TEST(Commands, NotificationsNeedADesktopSession) {
  Fixture f;
  // The fixture has no desktop session, so even a complete request fails. Both calls still answer
  // with an error rather than leaving the reply unsent.
  Call sent = f.call("send_notification", {{"id", "n"}, {"title", "Walk"}, {"body", "15:00"}, {"weekDate", "2026-05-12"}});
  ASSERT_TRUE(sent.answered);
  EXPECT_FALSE(sent.outcome.has_value());
  Call untitled = f.call("send_notification", {{"id", "n"}, {"body", "15:00"}, {"weekDate", "2026-05-12"}});
  ASSERT_TRUE(untitled.answered);
  EXPECT_FALSE(untitled.outcome.has_value());
}

TEST(Commands, OnlyDialogCommandsBecomeTasks) {
  Fixture f;
  EXPECT_TRUE(f.call("load_primary_document").answered);
  EXPECT_TRUE(f.call("plugin:app|version").answered);
  EXPECT_EQ(f.tasks, 0);
  Call exported = f.call("export_json_document", {{"defaultFileName", "a.json"}, {"document", Json::object()}});
  EXPECT_TRUE(exported.answered);
  EXPECT_EQ(f.tasks, 1);
  // The fake platform showed exactly one save dialog, for the export.
  EXPECT_EQ(f.platform.dialogs_shown, std::vector<std::string>{"save"});
  // A refused argument never reaches the task runner.
  EXPECT_FALSE(f.call("export_json_document", {{"document", Json::object()}}).outcome);
  EXPECT_EQ(f.tasks, 1);
}

TEST(Commands, NamesMatchByteForByte) {
  Fixture f;
  // Lookup is exact. Changed case, surrounding spaces, a truncated name, an unlisted plugin
  // command and the empty name are all unhandled, and none of them gets a reply.
  for (std::string_view name : {"Load_primary_document", "load_primary_document ", " load_primary_document",
                                "load_primary_documen", "plugin:store|LOAD", "plugin:fs|read_file", ""}) {
    Call c = f.call(name);
    EXPECT_FALSE(c.handled) << '"' << name << '"';
    EXPECT_FALSE(c.answered);
  }
  EXPECT_TRUE(f.call("load_primary_document").handled);
}

TEST(Commands, ArgumentErrorsStopTheBody) {
  Fixture f;
  struct Case {
    std::string_view name;
    Json args;
    std::string_view key;
  };
  // Each case names the argument its error must mention: a missing field, a mistyped force,
  // document text or expectedRevision, a refused event value, a negative rid, or a set without a
  // value.
  const std::vector<Case> cases = {
      {"save_primary_document", {{"expectedRevision", nullptr}, {"force", false}}, "document"},
      {"save_primary_document", {{"document", {{"revision", "a"}}}}, "force"},
      {"save_primary_document", {{"document", {{"revision", "a"}}}, {"force", "yes"}}, "force"},
      {"save_primary_document", {{"document", {{"revision", "a"}}}, {"expectedRevision", 3}, {"force", false}},
       "expectedRevision"},
      {"save_primary_document", {{"documentText", 3}, {"force", false}}, "documentText"},
      {"record_diagnostic_event", {{"event", "app_started"}}, "event"},
      {"record_diagnostic_event", {{"event", 1}}, "event"},
      {"plugin:store|get", {{"rid", -1}, {"key", "a"}}, "rid"},
      {"plugin:store|set", {{"rid", 1}, {"key", "a"}}, "value"},
  };
  for (const Case& c : cases) {
    Call call = f.call(c.name, c.args);
    ASSERT_TRUE(call.handled);
    ASSERT_TRUE(call.answered);
    ASSERT_FALSE(call.outcome) << c.name << " " << c.args.dump();
    // The key is wrapped in backticks before searching, e.g. `force`, so a message that merely
    // contains the word does not count.
    EXPECT_NE(call.outcome.error().find(std::string("`") + std::string(c.key) + "`"), std::string::npos)
        << call.outcome.error();
  }
  // None of the refused saves reached the disk.
  EXPECT_FALSE(std::filesystem::exists(f.temp.path() / "share"));
}

// The first save into an empty folder answers null. After it the file holds revision "a", so a
// save expecting no revision conflicts whether expectedRevision is left out or sent as null.
TEST(Commands, ExpectedRevisionAbsentEqualsNull) {
  Fixture f;
  Call first = f.call("save_primary_document", {{"document", {{"revision", "a"}}}, {"force", false}});
  ASSERT_TRUE(first.outcome) << first.outcome.error();
  EXPECT_TRUE(first.outcome->is_null());
  Call absent = f.call("save_primary_document", {{"document", {{"revision", "b"}}}, {"force", false}});
  Call null = f.call("save_primary_document",
                     {{"document", {{"revision", "b"}}}, {"expectedRevision", nullptr}, {"force", false}});
  ASSERT_FALSE(absent.outcome);
  ASSERT_FALSE(null.outcome);
  EXPECT_EQ(absent.outcome.error(), "REVISION_CONFLICT");
  EXPECT_EQ(null.outcome.error(), "REVISION_CONFLICT");
}

TEST(Commands, OpenerAcceptsOnlyTheTwoPrefixes) {
  const std::string site = commands::site_prefix();
  const std::string releases = commands::release_page_prefix();
  struct Case {
    std::string url;
    bool allowed;
  };
  // The cases are derived from the two prefixes. The prefix itself is allowed. Dropping its final
  // slash, extending the host, changing the scheme, placing it after another origin, or appending
  // a space or newline is refused, as are other schemes and the empty string.
  const std::vector<Case> cases = {
      {site + "download", true},
      {releases + "v0.2.0", true},
      {site, true},
      {site.substr(0, site.size() - 1), false},  // the bare origin without the slash
      {site.substr(0, site.size() - 1) + ".evil.example/", false},
      {"http://" + site.substr(8) + "download", false},
      {"https://example.com/" + site, false},
      {"file:///etc/passwd", false},
      {site + "a b", false},
      {site + "x\n", false},
      {"", false},
  };
  Fixture f;
  for (const Case& c : cases) {
    Call call = f.call("plugin:opener|open_url", {{"url", c.url}});
    ASSERT_TRUE(call.answered);
    EXPECT_EQ(static_cast<bool>(call.outcome), c.allowed) << c.url;
  }
  // Only the three allowed URLs reached the fake platform, in the order they were requested.
  EXPECT_EQ(f.platform.opened_urls, (std::vector<std::string>{site + "download", releases + "v0.2.0", site}));
  // A with argument naming a program is refused even for an allowed URL.
  Call with = f.call("plugin:opener|open_url", {{"url", site}, {"with", "firefox"}});
  EXPECT_FALSE(with.outcome);
}

TEST(Commands, StoreIsConfinedToTheDataFolder) {
  Fixture f;
  // Only a bare file name is accepted. Parent steps, absolute paths, subfolders, dot names, the
  // empty name and backslashes are all refused before anything is created.
  for (std::string path : std::vector<std::string>{"../wendmoor.json", "/etc/wendmoor.json", "sub/wendmoor.json",
                                                   "..", ".", "", "a\\b.json"}) {
    Call call = f.call("plugin:store|load", {{"path", path}, {"options", {{"autoSave", true}}}});
    ASSERT_TRUE(call.answered);
    EXPECT_FALSE(call.outcome) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(f.temp.path() / "share"));
}

TEST(Commands, StoreRoundTrip) {
  Fixture f;
  Call load = f.call("plugin:store|load", {{"path", "wendmoor.json"}, {"options", {{"autoSave", true}, {"defaults", Json::object()}}}});
  ASSERT_TRUE(load.outcome) << load.outcome.error();
  const Json rid = *load.outcome;
  // get answers a [value, found] pair, so a key not yet stored gives [null, false].
  EXPECT_EQ(*f.call("plugin:store|get", {{"rid", rid}, {"key", "language-preference"}}).outcome,
            Json::array({nullptr, false}));
  ASSERT_TRUE(f.call("plugin:store|set", {{"rid", rid}, {"key", "language-preference"}, {"value", "zh-CN"}}).outcome);
  ASSERT_TRUE(f.call("plugin:store|save", {{"rid", rid}}).outcome);
  const auto file = f.temp.path() / "share" / "wendmoor.json";
  // save writes pretty JSON with a two-space indent and no trailing newline.
  EXPECT_EQ(testing::slurp(file), "{\n  \"language-preference\": \"zh-CN\"\n}");

  Call reopened = f.call("plugin:store|load", {{"path", "wendmoor.json"}});
  ASSERT_TRUE(reopened.outcome);
  EXPECT_EQ(*reopened.outcome, rid) << "a reopened store keeps its id";
  EXPECT_EQ(*f.call("plugin:store|get", {{"rid", *reopened.outcome}, {"key", "language-preference"}}).outcome,
            Json::array({"zh-CN", true}));
  // delete answers true only when the key existed. The file already reads {} afterwards without
  // any save call.
  EXPECT_EQ(*f.call("plugin:store|delete", {{"rid", *reopened.outcome}, {"key", "language-preference"}}).outcome, true);
  EXPECT_EQ(*f.call("plugin:store|delete", {{"rid", *reopened.outcome}, {"key", "language-preference"}}).outcome, false);
  EXPECT_EQ(testing::slurp(file), "{}");
  // An id that was never handed out is an error.
  EXPECT_FALSE(f.call("plugin:store|get", {{"rid", 999}, {"key", "a"}}).outcome);
}

TEST(Commands, FacilitiesAnswer) {
  Fixture f;
  EXPECT_EQ(*f.call("plugin:app|version").outcome, build::kAppVersion);
  // The fake platform's locale is en-US until it is reset; after that the answer is null rather
  // than an error.
  EXPECT_EQ(*f.call("plugin:os|locale").outcome, "en-US");
  f.platform.locale_value.reset();
  EXPECT_TRUE(f.call("plugin:os|locale").outcome->is_null());
}

}  // namespace
}  // namespace wendmoor
