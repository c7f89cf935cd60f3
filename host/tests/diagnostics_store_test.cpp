/*
 * Tests the diagnostics store: a run marker and a settings file kept as JSON in a temporary config
 * folder, followed across simulated program starts made through start_app with a FakePlatform. The
 * DiagStore fixture holds a TempDir, a FakePlatform rooted in it and the current App. Its start()
 * drops the old App before starting a new one, so each call acts as a fresh run that reads what
 * the previous run left on disk. The tests compare exact file text and the compact text of
 * diagnostics_status, so key order and spacing matter. The last two tests call atomic_json and
 * read_json directly, without an App.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "app/app.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/events.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace wendmoor::diagnostics {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// A folder standing in for the user's folders across several runs.
class DiagStore : public ::testing::Test {
 public:
  // Runs after every test: the App is dropped first and remove_crash_hook is called after it, so
  // the next test starts with neither left over.
  void TearDown() override {
    app.reset();
    remove_crash_hook();
  }

  fs::path config() const { return temp.path() / "config"; }
  fs::path logs() const { return temp.path() / "state" / "logs"; }
  fs::path marker_file() const { return config() / "diagnostic-run-marker.json"; }
  fs::path settings_file() const { return config() / "diagnostic-settings.json"; }

  // One start of the program; the App lives until the next start.
  App& start() {
    // The previous App is destroyed before the new start. Destroying it does not mark a clean
    // exit: in the step table, a start that follows another start with no mark_clean_exit counts
    // as a crash.
    app.reset();
    auto started = start_app(platform);
    // On failure the error text is reported and app stays empty from the reset above. Tests that
    // expect a failed start call start_app directly and do not use this helper.
    EXPECT_TRUE(started) << started.error();
    if (started) app = std::move(*started);
    return *app;
  }

  // Compact dump, so the expected text must match key order and spacing exactly.
  std::string status() { return diagnostics_status(*app).dump(); }

  // Members are built in declaration order, so the temporary folder exists before the platform is
  // rooted in it. They are destroyed in reverse order, so the App goes first.
  TempDir temp;
  FakePlatform platform{temp.path()};
  std::unique_ptr<App> app;
};

// Each step acts on the same fixture, and the marker and status are checked after each one, so
// every expected row depends on all the rows before it.
TEST_F(DiagStore, MarkerFollowsRunsCrashesAcknowledgementAndRestart) {
  struct Step {
    const char* what;
    std::function<void(DiagStore&)> act;
    const char* marker;
    const char* status;
  };
  // Status incidentCount is null when incidentCount equals acknowledgedCount, and is the incident
  // count otherwise. In the fourth step, the previous run never exited cleanly, so running is
  // still true: the count goes 0 to 1 and status shows 1. Acknowledge raises acknowledgedCount to
  // 1, so status turns null. A restart acknowledges (2, 2) and writes running false, so the start
  // after it counts nothing.
  const std::vector<Step> steps = {
      {"first start", [](DiagStore& t) { t.start(); },
       R"({"running":true,"incidentCount":0,"acknowledgedCount":0})", R"({"enabled":true,"incidentCount":null})"},
      {"clean exit", [](DiagStore& t) { mark_clean_exit(*t.app); },
       R"({"running":false,"incidentCount":0,"acknowledgedCount":0})", R"({"enabled":true,"incidentCount":null})"},
      {"start after clean exit", [](DiagStore& t) { t.start(); },
       R"({"running":true,"incidentCount":0,"acknowledgedCount":0})", R"({"enabled":true,"incidentCount":null})"},
      {"start after crash", [](DiagStore& t) { t.start(); },
       R"({"running":true,"incidentCount":1,"acknowledgedCount":0})", R"({"enabled":true,"incidentCount":1})"},
      {"acknowledge", [](DiagStore& t) { ASSERT_TRUE(acknowledge_diagnostic_incident(*t.app)); },
       R"({"running":true,"incidentCount":1,"acknowledgedCount":1})", R"({"enabled":true,"incidentCount":null})"},
      {"second crash", [](DiagStore& t) { t.start(); },
       R"({"running":true,"incidentCount":2,"acknowledgedCount":1})", R"({"enabled":true,"incidentCount":2})"},
      {"restart from the notice", [](DiagStore& t) { restart_application(*t.app); },
       R"({"running":false,"incidentCount":2,"acknowledgedCount":2})", R"({"enabled":true,"incidentCount":null})"},
      {"start after restart", [](DiagStore& t) { t.start(); },
       R"({"running":true,"incidentCount":2,"acknowledgedCount":2})", R"({"enabled":true,"incidentCount":null})"},
  };
  for (const Step& step : steps) {
    // Names the current step in any failure reported below.
    SCOPED_TRACE(step.what);
    step.act(*this);
    EXPECT_EQ(slurp(marker_file()), step.marker);
    EXPECT_EQ(status(), step.status);
  }
  // Only the restart step asked the platform to restart. No temporary sibling of the marker
  // remains after all these writes.
  EXPECT_EQ(platform.restart_requests, 1);
  EXPECT_FALSE(fs::exists(config() / "diagnostic-run-marker.tmp"));
}

// A first start creates the logs folder and writes the settings file with diagnostics on.
TEST_F(DiagStore, FirstStartCreatesFoldersAndBothFiles) {
  start();
  EXPECT_TRUE(fs::is_directory(logs()));
  EXPECT_EQ(slurp(settings_file()), R"({"enabled":true})");
  EXPECT_TRUE(app->diagnostics->enabled.load());
}

// The count is already the largest uint64, so adding one would wrap to zero; the marker keeps the
// largest value instead. Status still shows it, because 4 acknowledged is fewer.
TEST_F(DiagStore, IncidentCountSaturatesAtLargestValue) {
  spit(marker_file(), R"({"running":true,"incidentCount":18446744073709551615,"acknowledgedCount":4})");
  start();
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":18446744073709551615,"acknowledgedCount":4})");
  EXPECT_EQ(status(), R"({"enabled":true,"incidentCount":18446744073709551615})");
}

// The marker says a run was still going, so this start counts one more incident, 4 to 5. Status
// shows 5, because only 4 are acknowledged.
TEST_F(DiagStore, UncleanMarkerCountsOneMoreIncident) {
  spit(marker_file(), R"({"running":true,"incidentCount":4,"acknowledgedCount":4})");
  start();
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":5,"acknowledgedCount":4})");
  EXPECT_EQ(status(), R"({"enabled":true,"incidentCount":5})");
}

TEST_F(DiagStore, DamagedMarkerIsAFirstStartAndIsRewritten) {
  // The list covers empty text, a missing key, a non-object, a wrong type, a negative count, a
  // fraction, one past the largest uint64 and trailing text. Each is read as no marker at all, so
  // the counts restart from zero and the file is rewritten whole.
  const std::vector<std::string> damaged = {
      "",
      "{}",
      "garbage",
      "[true,1,0]",
      R"({"running":true,"incidentCount":3})",
      R"({"running":"yes","incidentCount":3,"acknowledgedCount":0})",
      R"({"running":true,"incidentCount":-1,"acknowledgedCount":0})",
      R"({"running":true,"incidentCount":1.5,"acknowledgedCount":0})",
      R"({"running":true,"incidentCount":18446744073709551616,"acknowledgedCount":0})",
      R"({"running":true,"incidentCount":3,"acknowledgedCount":0} trailing)",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    // The marker is overwritten before every start, so each case is judged alone, not after the
    // rewrite left by the previous case.
    spit(marker_file(), content);
    start();
    EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":0,"acknowledgedCount":0})");
    EXPECT_EQ(status(), R"({"enabled":true,"incidentCount":null})");
  }
}

TEST_F(DiagStore, MarkerExtraKeysAreIgnored) {
  // The unknown key is dropped and the keys are written back in fixed order. Because running was
  // false, no incident is added and the stored counts (2 and 1) are kept.
  spit(marker_file(), R"({"note":"x","acknowledgedCount":1,"incidentCount":2,"running":false})");
  start();
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":2,"acknowledgedCount":1})");
  EXPECT_EQ(status(), R"({"enabled":true,"incidentCount":2})");
}

TEST_F(DiagStore, ExistingSettingsFileIsNeverRewrittenAtStart) {
  struct Case {
    std::string content;
    bool enabled;
  };
  // An existing settings file is left byte for byte, even when it cannot be read. Unreadable or
  // wrongly typed content turns diagnostics on; only a valid false turns them off.
  for (const Case& c : std::vector<Case>{{R"({"enabled":false,"extra":1})", false},
                                         {"[", true},
                                         {R"({"enabled":"no"})", true},
                                         {"", true}}) {
    SCOPED_TRACE(c.content);
    spit(settings_file(), c.content);
    start();
    EXPECT_EQ(app->diagnostics->enabled.load(), c.enabled);
    EXPECT_EQ(slurp(settings_file()), c.content);
    // The temporary sibling would exist only if the file had been written, so its absence confirms
    // that no write took place.
    EXPECT_FALSE(fs::exists(config() / "diagnostic-settings.tmp"));
  }
}

TEST_F(DiagStore, StartWithDiagnosticsOffEmptiesLogsButKeepsThem) {
  // With diagnostics off, the start empties the main diagnostics log to zero bytes but keeps the
  // file. Any other file in the logs folder is left alone.
  spit(settings_file(), R"({"enabled":false})");
  spit(logs() / "wendmoor-diagnostics.log", "[2026-03-02][08:15:04][wendmoor::diagnostic][INFO] event=app_ready\n");
  spit(logs() / "notes.txt", "mine");
  start();
  EXPECT_TRUE(fs::exists(logs() / "wendmoor-diagnostics.log"));
  EXPECT_EQ(fs::file_size(logs() / "wendmoor-diagnostics.log"), 0u);
  EXPECT_EQ(slurp(logs() / "notes.txt"), "mine");
}

TEST_F(DiagStore, StartPrunesLogsWithThePlatformClock) {
  // File ages are measured against the platform's fixed_now, not the real clock. A rotated log
  // dated eight days before that time is removed, while the current log, dated at that time,
  // stays.
  auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'772'439'304));
  platform.fixed_now = now;
  spit(logs() / "wendmoor-diagnostics_old.log", "x");
  fs::last_write_time(logs() / "wendmoor-diagnostics_old.log",
                      std::chrono::file_clock::from_sys(now - std::chrono::days(8)));
  spit(logs() / "wendmoor-diagnostics.log", "y");
  fs::last_write_time(logs() / "wendmoor-diagnostics.log", std::chrono::file_clock::from_sys(now));
  start();
  EXPECT_FALSE(fs::exists(logs() / "wendmoor-diagnostics_old.log"));
  EXPECT_TRUE(fs::exists(logs() / "wendmoor-diagnostics.log"));
}

TEST_F(DiagStore, StartFailsWhenAFolderCannotBeCreated) {
  // A plain file sits where the config folder must go, so creating the folder fails and the OS
  // message is returned unchanged.
  spit(temp.path() / "config", "a file where the folder should be");
  auto fresh = start_app(platform);
  ASSERT_FALSE(fresh);
  EXPECT_EQ(fresh.error(), "Not a directory (os error 20)");
}

TEST_F(DiagStore, StartFailsWhenTheMarkerCannotBeWritten) {
  // A folder occupies the marker's temporary name, so the write fails. The settings file is not
  // created either, which shows that the marker is written before the settings.
  fs::create_directories(config() / "diagnostic-run-marker.tmp");
  auto fresh = start_app(platform);
  ASSERT_FALSE(fresh);
  EXPECT_EQ(fresh.error(), "write diagnostics state: Is a directory (os error 21)");
  EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(DiagStore, StartFailsWhenAMissingSettingsFileCannotBeWritten) {
  // Here the marker write succeeds, and only the write of the missing settings file fails, with
  // the same message.
  fs::create_directories(config() / "diagnostic-settings.tmp");
  auto fresh = start_app(platform);
  ASSERT_FALSE(fresh);
  EXPECT_EQ(fresh.error(), "write diagnostics state: Is a directory (os error 21)");
}

TEST_F(DiagStore, CommandLineUseNeitherCountsNorMarks) {
  // The marker says a run was still going, yet the command-line App neither adds an incident nor
  // rewrites the marker. It still reads both files for its enabled flag and its status.
  spit(marker_file(), R"({"running":true,"incidentCount":4,"acknowledgedCount":3})");
  spit(settings_file(), R"({"enabled":false})");
  auto cli = command_app(platform, true);
  ASSERT_TRUE(cli) << cli.error();
  EXPECT_FALSE((*cli)->diagnostics->enabled.load());
  EXPECT_EQ(diagnostics_status(**cli).dump(), R"({"enabled":false,"incidentCount":4})");
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":4,"acknowledgedCount":3})");
}

// A failure escaping while the marker lock is held leaves the marker untrusted.
TEST_F(DiagStore, MarkerBecomesUnusableAfterAFailureUnderItsLock) {
  spit(marker_file(), R"({"running":true,"incidentCount":1,"acknowledgedCount":0})");
  // Starting on an unclean marker moves the count from 1 to 2.
  start();
  ASSERT_EQ(status(), R"({"enabled":true,"incidentCount":2})");

  // The exception thrown inside the change callback propagates out of change_marker to the caller.
  EXPECT_THROW((void)app->diagnostics->change_marker([](RunMarker&) { throw std::runtime_error("boom"); }),
               std::runtime_error);

  // From now on, status reports no count, acknowledging is refused with that text, and neither
  // clean exit nor restart writes the marker, which keeps running true and count 2. The restart
  // request itself still reaches the platform.
  EXPECT_EQ(status(), R"({"enabled":true,"incidentCount":null})");
  auto acknowledged = acknowledge_diagnostic_incident(*app);
  ASSERT_FALSE(acknowledged);
  EXPECT_EQ(acknowledged.error(), "diagnostic marker unavailable");
  mark_clean_exit(*app);
  restart_application(*app);
  EXPECT_EQ(platform.restart_requests, 1);
  EXPECT_EQ(slurp(marker_file()), R"({"running":true,"incidentCount":2,"acknowledgedCount":0})");
}

TEST(DiagJsonFile, WritesCompactJsonThroughATemporarySibling) {
  TempDir temp;
  fs::path target = temp.path() / "deep" / "er" / "diagnostic-run-marker.json";
  // Missing parent folders are created. The output is compact, with keys in fixed order, and reads
  // back to an equal RunMarker through a temporary sibling that is gone afterwards.
  ASSERT_TRUE(atomic_json(target, RunMarker{true, 7, 3}));
  EXPECT_EQ(slurp(target), R"({"running":true,"incidentCount":7,"acknowledgedCount":3})");
  EXPECT_EQ(read_json<RunMarker>(target), (RunMarker{true, 7, 3}));
  EXPECT_FALSE(fs::exists(target.parent_path() / "diagnostic-run-marker.tmp"));
  // A missing file reads as default settings, with diagnostics enabled.
  EXPECT_EQ(read_json<DiagnosticSettings>(temp.path() / "missing.json"), DiagnosticSettings{true});
}

TEST(DiagJsonFile, EachStepFailsWithItsOwnContext) {
  TempDir temp;
  const fs::path root = temp.path();
  // Each target below fails at a different step: "/" has no parent, a file blocks the folder path,
  // a folder holds the temporary name, and a non-empty folder holds the target name, so the final
  // replace fails.
  spit(root / "blocker", "file");
  fs::create_directories(root / "tmp-is-dir" / "settings.tmp");
  fs::create_directories(root / "target-is-dir" / "settings.json" / "child");
  struct Case {
    fs::path target;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/", "missing parent directory"},
      {root / "blocker" / "sub" / "settings.json", "create diagnostics directory: Not a directory (os error 20)"},
      {root / "tmp-is-dir" / "settings.json", "write diagnostics state: Is a directory (os error 21)"},
      {root / "target-is-dir" / "settings.json", "replace diagnostics state: Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto written = atomic_json(c.target, DiagnosticSettings{false});
    ASSERT_FALSE(written);
    // Each step's message carries its own prefix before the OS text.
    EXPECT_EQ(written.error(), c.error);
  }
}

}  // namespace
}  // namespace wendmoor::diagnostics
