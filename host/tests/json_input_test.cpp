/*
 * Checks the host's JSON nesting limit, kMaxJsonDepth, and its handling of NUL bytes at each entry
 * point. These are parse_json, the save path's revision_in_text, the pretty_json writer, loading,
 * saving, restoring, the location file, the diagnostics files and the --invoke command line.
 * Fixture gives each test a temporary folder with a FakePlatform and an App built on it. Members
 * are initialised in declaration order, so the folder exists before the platform and the app use
 * its path. nested_arrays and nested_objects build texts of an exact depth, so each case can sit
 * just at or just past the limit.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "commands/dispatcher.h"
#include "app/app.h"
#include "common/json.h"
#include "data_files/exports.h"
#include "data_files/location.h"
#include "data_files/primary_document.h"
#include "data_files/revision_reader.h"
#include "diagnostics/json_file.h"
#include "support/fake_platform.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::slurp;
using testing::spit;
using testing::ProgramRun;
using testing::run_program;
using testing::TempDir;

// For example, nested_arrays(3) is "[[[]]]": depth 3, six bytes.
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// {"a":{"a":...{"a":1}...}}
std::string nested_objects(std::size_t levels) {
  // For example, nested_objects(2) builds {"a":{"a":1}}, two object levels around a number.
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += R"({"a":)";
  text += "1";
  text += std::string(levels, '}');
  return text;
}

struct Fixture {
  TempDir temp;
  FakePlatform platform{temp.path()};
  App app{platform};
  fs::path data_folder() const { return temp.path() / "share" / "data"; }
  fs::path primary() const { return data_folder() / "wendmoor-data.json"; }
};

TEST(JsonInput, NestingLimit) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {nested_arrays(kMaxJsonDepth), true},
      {nested_objects(kMaxJsonDepth), true},
      {nested_arrays(kMaxJsonDepth + 1), false},
      {nested_objects(kMaxJsonDepth + 1), false},
      {"[" + nested_arrays(kMaxJsonDepth) + "]", false},  // the innermost level is empty
      {nested_arrays(60'000), false},
  };
  for (const Case& c : cases) {
    // Only the first 12 characters and the size are traced, because some texts run to 120,000
    // bytes.
    SCOPED_TRACE(c.text.substr(0, 12) + "… (" + std::to_string(c.text.size()) + " bytes)");
    auto parsed = parse_json(c.text);
    EXPECT_EQ(static_cast<bool>(parsed), c.accepted);
    // A refusal must carry the depth message itself, not just any parse error.
    if (!c.accepted) EXPECT_EQ(parsed.error(), too_deep_message());
    // The save path's own reader agrees with the parser.
    auto revision = data_files::revision_in_text(c.text);
    EXPECT_EQ(static_cast<bool>(revision), c.accepted);
    // The reader wraps the parser's message in the data-file prefix, which the load and save
    // errors below also carry.
    if (!c.accepted) EXPECT_EQ(revision.error(), "数据文件不是有效的 JSON: " + too_deep_message());
  }
}

TEST(JsonInput, WriterRefusesDeeperValuesThanItCanRead) {
  Json deep = Json::array();
  // The empty start is one level and each pass adds one, so deep ends with kMaxJsonDepth + 1
  // levels and writing it must fail. Its first element, deep[0], sits at the limit and is written.
  for (std::size_t i = 0; i < kMaxJsonDepth; ++i) deep = Json::array({std::move(deep)});
  auto written = pretty_json(deep);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), too_deep_message());
  EXPECT_TRUE(pretty_json(deep[0]));
}

TEST(JsonInput, NulByteEndsNothing) {
  using namespace std::string_literals;
  // Each text holds a NUL: after a complete document, at the end, alone, and inside an array. The
  // s suffix keeps the NUL, where a C string would end at it.
  for (const std::string& text : {R"({"revision":"a"})"s + '\0' + "garbage", R"({"revision":"a"})"s + '\0',
                                  "\0"s, R"(["a")"s + '\0' + "]"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    auto parsed = parse_json(text);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("NUL"), std::string::npos) << parsed.error();
    EXPECT_FALSE(data_files::revision_in_text(text));
  }
}

// Every way a text enters the host: the primary file, a restore, the location
// file, the diagnostics files and command arguments.
TEST(JsonInput, DeepFilesAreInvalidJsonEverywhere) {
  Fixture f;
  spit(f.primary(), nested_arrays(60'000));
  auto load = data_files::load_primary_document(f.app);
  ASSERT_FALSE(load);
  EXPECT_EQ(load.error(), "数据文件不是有效的 JSON: " + too_deep_message());

  // The save first reads the revision of the file already on disk, so the deep file makes it fail,
  // and that file is left byte for byte as it was.
  auto save = data_files::save_primary_document(f.app, {{"revision", "a"}}, std::nullopt, false);
  ASSERT_FALSE(save);
  EXPECT_EQ(save.error(), "数据文件不是有效的 JSON: " + too_deep_message());
  EXPECT_EQ(slurp(f.primary()), nested_arrays(60'000));

  // A restore reads the chosen file the same way.
  const fs::path restore = f.temp.path() / "restore.json";
  spit(restore, nested_objects(10'000));
  // The fake platform's dialog answers with the restore file, so choose_json_document reads that
  // file.
  f.platform.answer(DialogChoice::local(restore));
  auto chosen = data_files::choose_json_document(f.app);
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "数据文件不是有效的 JSON: " + too_deep_message());

  spit(f.temp.path() / "config" / "storage-location.json", nested_arrays(10'000));
  auto located = data_files::configured_directory(f.app);
  ASSERT_FALSE(located);
  // The location file has its own prefix but the same depth message.
  EXPECT_EQ(located.error(), "数据目录配置已损坏: " + too_deep_message());

  spit(f.temp.path() / "marker.json", nested_arrays(10'000));
  EXPECT_FALSE(diagnostics::read_json_value(f.temp.path() / "marker.json"));
}

TEST(JsonInput, EmptyLocationFileIsBroken) {
  Fixture f;
  spit(f.temp.path() / "config" / "storage-location.json", "");
  auto located = data_files::configured_directory(f.app);
  ASSERT_FALSE(located);
  EXPECT_TRUE(located.error().starts_with("数据目录配置已损坏: ")) << located.error();
  // An empty file is reported as broken content, with no system error text in the message.
  EXPECT_EQ(located.error().find("os error"), std::string::npos) << located.error();
}

TEST(JsonInput, CommandLineRefusesDeepInput) {
  TempDir home;
  const fs::path primary = home.path() / "share" / "app.wendmoor.desktop" / "data" / "wendmoor-data.json";
  spit(primary, nested_arrays(60'000));
  ProgramRun load = run_program({"--invoke", "load_primary_document"}, home.path());
  // A crash ends the child by a signal, which this tells apart from an exit code.
  ASSERT_TRUE(WIFEXITED(load.status)) << "ended by signal " << WTERMSIG(load.status);
  EXPECT_EQ(WEXITSTATUS(load.status), 1);
  EXPECT_EQ(load.err, "数据文件不是有效的 JSON: " + too_deep_message() + "\n");

  // 16 KB of arguments 8,000 levels deep used to write a 128 MB file.
  fs::remove(primary);
  // The document's data is 8,000 array levels deep inside an otherwise valid envelope. Exit code 2
  // means the arguments themselves were refused, and the check below shows no file was written.
  const std::string deep_document = R"({"document":{"revision":"a","data":)" + nested_arrays(8'000) +
                                    R"(},"force":true})";
  ProgramRun save = run_program({"--invoke", "save_primary_document", deep_document}, home.path());
  ASSERT_TRUE(WIFEXITED(save.status)) << "ended by signal " << WTERMSIG(save.status);
  EXPECT_EQ(WEXITSTATUS(save.status), 2) << save.err;
  EXPECT_FALSE(fs::exists(primary));
}

}  // namespace
}  // namespace wendmoor
