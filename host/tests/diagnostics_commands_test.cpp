/*
 * Drives the diagnostics commands end to end. Each test looks up a command's row in the dispatcher
 * table, decodes JSON arguments with it, and runs the resulting body against an app started on a
 * temporary root. It then checks what was left in the run marker, the settings file and the logs
 * folder. The fixture starts the app once in SetUp and again whenever set_marker rewrites the
 * marker, so each new app reads the new counts. DiagExport sets the save dialog's answer before
 * each export call, and the last test makes the export's write fail on a small mounted tmpfs.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>

#include "commands/dispatcher.h"
#include "app/app.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/events.h"
#include "support/fake_platform.h"
#include "generated/build_settings.h"
#include "support/temp_dir.h"

namespace wendmoor::diagnostics {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// 2026-03-02 08:15:04 UTC
const system_clock::time_point kNow{seconds(1'772'439'304)};
// The exact line the logger writes for app_ready at kNow: the UTC date and time in brackets, the
// diagnostic target, the level, then the event. Tests compare whole log files against it, so any
// change in format or clock shows up here.
constexpr const char* kReadyLine = "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n";

// Runs commands through their rows, as the dispatcher does.
class DiagCommands : public ::testing::Test {
 protected:
  // The clock is pinned before start(), so every line logged during a test, including those
  // written while starting, carries the same timestamp as kReadyLine.
  void SetUp() override {
    platform.fixed_now = kNow;
    start();
  }
  // The app is destroyed before the crash hook that starting it installed is removed, so no hook
  // is left behind for the next test.
  void TearDown() override {
    app.reset();
    remove_crash_hook();
  }

  // One start of the program.
  void start() {
    // Any earlier app is released first, so only one instance is alive when the new one reads the
    // state files. A failed start aborts the current test and shows its error text.
    app.reset();
    auto started = start_app(platform);
    ASSERT_TRUE(started) << started.error();
    app = std::move(*started);
  }

  // Gives direct access to the live switch, so a test can turn diagnostics off or on without
  // calling set_diagnostics_enabled and without writing the settings file.
  std::atomic<bool>& enabled() { return app->diagnostics->enabled; }

  // Looks up the command's table row by name and records a test failure when no row matches.
  static const commands::Command& row(std::string_view name) {
    const commands::Command* found = commands::find_command(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The argument error, or the body's result.
  Result<Json> call(std::string_view name, const Json& arguments = Json::object()) {
    // Decoding comes first. Rejected arguments come back as an error prefixed with "argument
    // error: ", which lets the tests tell them apart from failures inside the body. Only a decoded
    // body is run against the current app.
    commands::Args args(name, arguments);
    auto body = row(name).decode(args);
    if (!body) return fail("argument error: " + body.error());
    return (*body)(*app);
  }

  // Writes a marker saying the last run ended cleanly with the given counts, then removes the hook
  // and restarts so the new app reads it. For example, set_marker(4, 3) leaves four incidents with
  // three acknowledged, which status reports as incidentCount 4.
  void set_marker(std::uint64_t incidents, std::uint64_t acknowledged) {
    spit(marker_file(), R"({"running":false,"incidentCount":)" + std::to_string(incidents) +
                            R"(,"acknowledgedCount":)" + std::to_string(acknowledged) + "}");
    remove_crash_hook();
    start();
  }

  // These paths mirror where the app keeps its state under the platform root: logs under
  // state/logs, and the marker and settings under config.
  fs::path logs() const { return temp.path() / "state" / "logs"; }
  fs::path current_log() const { return logs() / "wendmoor-diagnostics.log"; }
  fs::path marker_file() const { return temp.path() / "config" / "diagnostic-run-marker.json"; }
  fs::path settings_file() const { return temp.path() / "config" / "diagnostic-settings.json"; }

  // temp is declared first, so its folder exists before platform is built from its path. app is
  // declared last, so it is destroyed first, while the folder still exists.
  TempDir temp;
  FakePlatform platform{temp.path()};
  std::unique_ptr<App> app;
};

// Only rows flagged as needing diagnostics are gathered, in table order. Export is the only one in
// Dialog mode, because it opens a save dialog; the other six run inline.
TEST_F(DiagCommands, TableHoldsTheSevenCommandsWithTheirModes) {
  std::vector<std::pair<std::string_view, commands::Mode>> rows;
  for (const auto& r : commands::command_table())
    if (r.needs_diagnostics) rows.emplace_back(r.name, r.mode);
  using enum commands::Mode;
  EXPECT_EQ(rows, (std::vector<std::pair<std::string_view, commands::Mode>>{
                      {"get_diagnostics_status", Inline},
                      {"set_diagnostics_enabled", Inline},
                      {"acknowledge_diagnostic_incident", Inline},
                      {"clear_diagnostic_logs", Inline},
                      {"record_diagnostic_event", Inline},
                      {"restart_application", Inline},
                      {"export_diagnostics", Dialog},
                  }));
}

// An incident count is reported only when incidents exceed acknowledgements. Equal counts, zero,
// and more acknowledged than incidents (7 against 9) all give null. The enabled field follows the
// live switch, not the marker.
TEST_F(DiagCommands, StatusReportsOnlyAnUnacknowledgedIncident) {
  struct Case {
    std::uint64_t incidents, acknowledged;
    bool enabled;
    const char* status;
  };
  for (const Case& c : std::vector<Case>{{3, 3, true, R"({"enabled":true,"incidentCount":null})"},
                                         {4, 3, true, R"({"enabled":true,"incidentCount":4})"},
                                         {0, 0, false, R"({"enabled":false,"incidentCount":null})"},
                                         {7, 9, true, R"({"enabled":true,"incidentCount":null})"}}) {
    set_marker(c.incidents, c.acknowledged);
    enabled().store(c.enabled);
    auto status = call("get_diagnostics_status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->dump(), c.status);
  }
}

// Acknowledging 4 incidents with 3 acknowledged sets acknowledgedCount to 4. running reads true
// because the app started by set_marker is still running, and status then reports null.
TEST_F(DiagCommands, AcknowledgeCopiesTheIncidentCount) {
  set_marker(4, 3);
  auto done = call("acknowledge_diagnostic_incident");
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(done->is_null());
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":4,"acknowledgedCount":4})");
  EXPECT_EQ(call("get_diagnostics_status")->dump(), R"({"enabled":true,"incidentCount":null})");
}

TEST_F(DiagCommands, RecordWritesOneLineOnlyWhileEnabled) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  EXPECT_EQ(slurp(current_log()), kReadyLine);

  for (std::string_view name : kDiagnosticEventNames) {
    auto done = call("record_diagnostic_event", {{"event", name}});
    ASSERT_TRUE(done) << name;
    EXPECT_TRUE(done->is_null());
  }
  std::string text = slurp(current_log());
  // Thirteen lines: the first app_ready plus one per listed name. So this assertion also fixes the
  // list at twelve names, with diagnostics_cleared last.
  EXPECT_EQ(std::ranges::count(text, '\n'), 13);
  EXPECT_TRUE(text.ends_with("[INFO] event=diagnostics_cleared\n"));

  // With the switch off the call still succeeds and returns null, but nothing is appended.
  enabled().store(false);
  auto off = call("record_diagnostic_event", {{"event", "app_ready"}});
  ASSERT_TRUE(off);
  EXPECT_TRUE(off->is_null());
  EXPECT_EQ(slurp(current_log()), text);
}

// Names must match exactly. Wrong case, a trailing space, host_panic (which the crash hook writes
// but a command may not), a number and a missing key all fail while decoding. Because of that, no
// log file is ever created.
TEST_F(DiagCommands, RecordRejectsUnknownNamesAsArgumentErrors) {
  for (const Json& arguments : {Json{{"event", "nope"}}, Json{{"event", "App_ready"}}, Json{{"event", "app_ready "}},
                                Json{{"event", "host_panic"}}, Json{{"event", 0}}, Json::object()}) {
    SCOPED_TRACE(arguments.dump());
    auto done = call("record_diagnostic_event", arguments);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().starts_with("argument error: ")) << done.error();
  }
  EXPECT_FALSE(fs::exists(current_log()));
}

// Turning off saves the setting and then empties every diagnostic file, including a rotated one,
// without deleting any of them. Turning on only rewrites the setting. The string "false" is not a
// boolean, so it fails decoding.
TEST_F(DiagCommands, TurningOffWritesSettingThenEmptiesLogs) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  spit(logs() / "wendmoor-diagnostics_2026-03-01_10-00-00.log", kReadyLine);

  ASSERT_TRUE(call("set_diagnostics_enabled", {{"enabled", false}}));
  EXPECT_EQ(slurp(settings_file()), R"({"enabled":false})");
  EXPECT_FALSE(enabled().load());
  EXPECT_EQ(fs::file_size(current_log()), 0u);
  EXPECT_EQ(fs::file_size(logs() / "wendmoor-diagnostics_2026-03-01_10-00-00.log"), 0u);

  ASSERT_TRUE(call("set_diagnostics_enabled", {{"enabled", true}}));
  EXPECT_EQ(slurp(settings_file()), R"({"enabled":true})");
  EXPECT_TRUE(enabled().load());
  EXPECT_EQ(fs::file_size(current_log()), 0u);  // turning on logs nothing by itself

  auto bad = call("set_diagnostics_enabled", {{"enabled", "false"}});
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().starts_with("argument error: "));
}

// A directory at config/diagnostic-settings.tmp makes the settings write fail with "Is a
// directory". The live switch, the saved setting and the log must then all stay unchanged, so the
// setting is written before anything else is touched.
TEST_F(DiagCommands, FailedSettingWriteChangesNothing) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  fs::create_directories(temp.path() / "config" / "diagnostic-settings.tmp");
  auto done = call("set_diagnostics_enabled", {{"enabled", false}});
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "write diagnostics state: Is a directory (os error 21)");
  EXPECT_TRUE(enabled().load());
  EXPECT_EQ(slurp(settings_file()), R"({"enabled":true})");
  EXPECT_EQ(slurp(current_log()), kReadyLine);
}

// Clearing truncates the current log to zero bytes but keeps the file, and writes no event line of
// its own.
TEST_F(DiagCommands, ClearEmptiesWithoutLogging) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  ASSERT_TRUE(call("clear_diagnostic_logs"));
  EXPECT_TRUE(fs::exists(current_log()));
  EXPECT_EQ(fs::file_size(current_log()), 0u);
}

// Restart raises the acknowledged count to match the incidents (1 of 2 becomes 2 of 2), marks the
// run as not running, and asks the platform for exactly one restart.
TEST_F(DiagCommands, RestartAcknowledgesMarksCleanAndAsksForRestart) {
  set_marker(2, 1);
  auto done = call("restart_application");
  ASSERT_TRUE(done);
  EXPECT_EQ(platform.restart_requests, 1);
  EXPECT_EQ(slurp(marker_file()), R"({"running":false,"incidentCount":2,"acknowledgedCount":2})");
}

// header() rebuilds the report's opening: a title line, the build's app version, the switch state,
// then a blank line.
class DiagExport : public DiagCommands {
 protected:
  std::string header(bool enabled) const {
    return std::string("Wendmoor local diagnostics\napp_version=") + build::kAppVersion +
           "\ndiagnostics_enabled=" + (enabled ? "true" : "false") + "\n\n";
  }
  fs::path report() const { return temp.path() / "out" / "report.txt"; }

  // Sets the platform's answer to the save dialog to a local path. The folder is created only for
  // the default report path, so other targets can be left missing on purpose.
  Result<Json> export_to(const fs::path& target) {
    if (target == report()) fs::create_directories(report().parent_path());
    platform.answer(DialogChoice::local(target));
    return call("export_diagnostics", {{"defaultFileName", "wendmoor-diagnostics-2026-03-02.txt"}});
  }
};

// With no log files yet, the report is only the header and the call returns true. The dialog was
// offered the suggested name and a single Text filter for txt.
TEST_F(DiagExport, ReportWithNoFilesIsTheHeaderOnly) {
  fs::create_directories(report().parent_path());
  auto done = export_to(report());
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(*done, Json(true));
  EXPECT_EQ(slurp(report()), header(true));
  EXPECT_EQ(platform.suggested_names, std::vector<std::string>{"wendmoor-diagnostics-2026-03-02.txt"});
  ASSERT_EQ(platform.filters_shown.size(), 1u);
  EXPECT_EQ(platform.filters_shown[0].name, "Text");
  EXPECT_EQ(platform.filters_shown[0].extension, "txt");
  // The closing line comes after the report, into the log.
  EXPECT_EQ(slurp(current_log()), "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=diagnostics_exported\n");
}

// Sections follow the diagnostic files by age, so the rotated file, set an hour back, comes before
// the current log. notes.txt is not a diagnostic file and is left out. Each section is a "--- name
// ---" line, the content and a blank line. The earlier 4096-byte report is replaced whole, and the
// exported event goes only into the log.
TEST_F(DiagExport, SectionsFollowTheFilesOldestFirstAndReplaceAnOldReport) {
  const std::string rotated = "wendmoor-diagnostics_2026-03-01_10-00-00.log";
  spit(logs() / rotated, "[2026-03-01][10:00:00][wendmoor::diagnostic][INFO] event=update_current\n");
  fs::last_write_time(logs() / rotated, std::chrono::file_clock::from_sys(kNow - seconds(3600)));
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  spit(logs() / "notes.txt", "never exported");
  spit(report(), std::string(4096, 'x'));

  ASSERT_TRUE(export_to(report()));
  EXPECT_EQ(slurp(report()), header(true) + "--- " + rotated + " ---\n" +
                                 "[2026-03-01][10:00:00][wendmoor::diagnostic][INFO] event=update_current\n\n" +
                                 "--- wendmoor-diagnostics.log ---\n" + kReadyLine + "\n");
  EXPECT_EQ(slurp(current_log()), std::string(kReadyLine) +
                                      "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=diagnostics_exported\n");
}

// With diagnostics off the files were already emptied, so the current log still gets a section,
// but it has no content. The header says false and no exported event is logged.
TEST_F(DiagExport, DisabledExportListsEmptiedSectionsAndLogsNothing) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  ASSERT_TRUE(call("set_diagnostics_enabled", {{"enabled", false}}));
  ASSERT_TRUE(export_to(report()));
  EXPECT_EQ(slurp(report()), header(false) + "--- wendmoor-diagnostics.log ---\n\n");
  EXPECT_EQ(fs::file_size(current_log()), 0u);
}

// A cancelled dialog returns false rather than an error. It logs nothing and creates no folder.
TEST_F(DiagExport, CancelWritesNothing) {
  ASSERT_TRUE(call("record_diagnostic_event", {{"event", "app_ready"}}));
  platform.answer(DialogChoice::cancelled());
  auto done = call("export_diagnostics", {{"defaultFileName", "x.txt"}});
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, Json(false));
  EXPECT_EQ(slurp(current_log()), kReadyLine);
  EXPECT_FALSE(fs::exists(report().parent_path()));
}

// A non-local choice fails while reading the export path, a missing folder fails when the report
// is created, and missing arguments fail at decoding. None of them writes a log line, so the log
// never comes into existence.
TEST_F(DiagExport, FailuresCarryTheirContextAndLogNothing) {
  platform.answer(DialogChoice::non_local("sftp://host/report.txt"));
  auto remote = call("export_diagnostics", {{"defaultFileName", "x.txt"}});
  ASSERT_FALSE(remote);
  EXPECT_TRUE(remote.error().starts_with("read export path: ")) << remote.error();

  auto missing = export_to(temp.path() / "no-such-folder" / "report.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "create diagnostics export: No such file or directory (os error 2)");

  auto arguments = call("export_diagnostics", Json::object());
  ASSERT_FALSE(arguments);
  EXPECT_TRUE(arguments.error().starts_with("argument error: "));
  EXPECT_FALSE(fs::exists(current_log()));
}

// A tiny full file system: the report stops where the disk filled up.
TEST_F(DiagExport, FullDiskIsAWriteError) {
  // The log is 100 lines of 1001 bytes, 100 100 bytes in all, which cannot fit in a 64 KiB tmpfs,
  // so the report write fails with ENOSPC. Mounting needs privileges, so the test skips when the
  // mount is refused. The Unmount guard detaches the mount however the test ends.
  fs::path mount_point = temp.path() / "small";
  fs::create_directories(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  struct Unmount {
    fs::path where;
    ~Unmount() { ::umount2(where.c_str(), MNT_DETACH); }
  } unmount{mount_point};

  std::string big_line(1000, 'a');
  big_line += '\n';
  std::string content;
  for (int i = 0; i < 100; ++i) content += big_line;
  spit(logs() / "wendmoor-diagnostics.log", content);

  auto done = export_to(mount_point / "report.txt");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "write diagnostics export: No space left on device (os error 28)");
  EXPECT_EQ(slurp(current_log()), content);
}

}  // namespace
}  // namespace wendmoor::diagnostics
