/*
 * Runs the built program with --invoke against a temporary home, then checks each command's exit
 * code, exact stdout and a part of stderr, followed by the files the commands left behind. It also
 * reads the interface's TypeScript bridge source and compares its command-name union with the
 * dispatcher's allowed_commands table. The cases in the first test share one home and run in table
 * order, so the successful save leaves behind the document that the final check reads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "commands/dispatcher.h"
#include "generated/build_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::run_program;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// A run ended by a signal gives -1, which matches no expected code.
int exit_code(const ProgramRun& run) { return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1; }

// `wendmoor --invoke NAME [JSON]`: 0 and the JSON result, 1 and the command's
// error, 2 for usage, unknown names, window-only commands and bad arguments.
TEST(Invoke, ExitCodesAndOutput) {
  TempDir home;
  // The profile's data folder under the temporary home; load_primary_document reports it as
  // `directory`.
  const fs::path data = home.path() / "share" / "app.wendmoor.desktop" / "data";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;  // exact stdout
    std::string err;  // a part of stderr
  };
  // The load runs before any save, so its document is null. The save that names expectedRevision
  // "b" then fails with a conflict, and the later save without it writes revision "a".
  const std::vector<Case> cases = {
      {{"--invoke"}, 2, "", "usage: wendmoor --invoke NAME"},
      {{"--invoke", "a", "{}", "extra"}, 2, "", "usage: wendmoor --invoke NAME"},
      {{"--invoke", "Load_primary_document"}, 2, "", "unknown command: Load_primary_document"},
      {{"--invoke", "select_data_directory"}, 2, "", "needs the desktop window"},
      {{"--invoke", "export_diagnostics", R"({"defaultFileName":"x.txt"})"}, 2, "", "needs the desktop window"},
      {{"--invoke", "restart_application"}, 2, "", "needs the desktop window"},
      {{"--invoke", "save_primary_document", "[1]"}, 2, "", "arguments must be one JSON object"},
      {{"--invoke", "save_primary_document", "{"}, 2, "", "arguments must be one JSON object"},
      {{"--invoke", "save_primary_document", R"({"document":{}})"}, 2, "", "`force`"},
      {{"--invoke", "record_diagnostic_event", R"({"event":"app_started"})"}, 2, "", "`event`"},
      {{"--invoke", "plugin:app|version"}, 0, Json(build::kAppVersion).dump() + "\n", ""},
      {{"--invoke", "load_primary_document"}, 0, Json{{"directory", data.string()}, {"document", nullptr}}.dump() + "\n",
       ""},
      {{"--invoke", "save_primary_document", R"({"document":{"revision":"a"},"expectedRevision":"b","force":false})"},
       1, "", "REVISION_CONFLICT"},
      {{"--invoke", "save_primary_document", R"({"document":{"revision":"a"},"force":false})"}, 0, "null\n", ""},
      {{"--invoke", "get_diagnostics_status"}, 0, R"({"enabled":true,"incidentCount":null})" "\n", ""},
      {{"--invoke", "record_diagnostic_event", R"({"event":"app_ready"})"}, 0, "null\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProgramRun run = run_program(c.args, home.path());
    EXPECT_EQ(exit_code(run), c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
    // An empty expected part always matches, because find of an empty string returns 0.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  // Only the successful save in the table wrote this file, so its whole content is that document.
  EXPECT_EQ(Json::parse(slurp(data / "wendmoor-data.json")), Json({{"revision", "a"}}));
  // The diagnostics commands ran with the profile's state, without marking a run.
  const fs::path config = home.path() / "config" / "app.wendmoor.desktop";
  EXPECT_FALSE(fs::exists(config / "diagnostic-run-marker.json"));
  EXPECT_NE(slurp(home.path() / "state" / "app.wendmoor.desktop" / "logs" / "wendmoor-diagnostics.log")
                .find("event=app_ready"),
            std::string::npos);
}

// A command that does not need the diagnostics state leaves the profile's
// diagnostics folders alone.
TEST(Invoke, OtherCommandsTouchNoDiagnostics) {
  TempDir home;
  ProgramRun run = run_program({"--invoke", "load_primary_document"}, home.path());
  ASSERT_EQ(exit_code(run), 0) << run.err;
  EXPECT_FALSE(fs::exists(home.path() / "config" / "app.wendmoor.desktop"));
  EXPECT_FALSE(fs::exists(home.path() / "state" / "app.wendmoor.desktop"));
}

// The interface's list of command names is the host's table, name for name.
TEST(Invoke, InterfaceCommandNamesMatchTheHostTable) {
  const std::string bridge = slurp(fs::path(WENDMOOR_SOURCE_DIR) / "ui" / "src" / "host" / "bridge.ts");
  const auto start = bridge.find("export type HostCommand");
  const auto end = bridge.find("export type CommandName");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The text runs from HostCommand's declaration up to CommandName's, which leaves out the members
  // of any other union in the file.
  const std::string unions = bridge.substr(start, end - start);
  std::set<std::string> interface_names;
  // One member a line: `  | 'name'`.
  const std::regex member(R"(\n\s*\|\s*'([^'\n]+)')");
  for (auto it = std::sregex_iterator(unions.begin(), unions.end(), member); it != std::sregex_iterator(); ++it)
    interface_names.insert((*it)[1]);
  std::set<std::string> host_names;
  for (std::string_view name : commands::allowed_commands()) host_names.emplace(name);
  // Set equality catches a name missing on either side; duplicates on either side collapse.
  EXPECT_EQ(interface_names, host_names);
}

}  // namespace
}  // namespace wendmoor
