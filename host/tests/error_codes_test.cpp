/*
 * Checks that the error table pairs each condition with one code and one text, and that
 * errors::code_of maps a message to a code by its outermost context only. Each failure is then
 * produced for real through App, the data_files calls, the selection store or the message
 * assembler. The test also checks that commands::wire_error puts the matching code beside the
 * unchanged message. Each case gets a fresh Fixture, so no state carries from one condition to the
 * next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "app/app.h"
#include "commands/wire.h"
#include "common/error_texts.h"
#include "common/try.h"
#include "data_files/directories.h"
#include "data_files/directory_selection.h"
#include "data_files/file_names.h"
#include "data_files/primary_document.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::spit;
using testing::TempDir;

// Both columns must be unique, and codes may hold only upper-case letters and underscores. code_of
// must find the row's code from the bare text and also when an OS cause follows after ": ".
TEST(ErrorCodes, TheTableIsOneCodeAndOneTextPerCondition) {
  std::set<std::string_view> codes, texts;
  for (const errors::ErrorText& row : errors::error_table()) {
    EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
    EXPECT_TRUE(texts.insert(row.text).second) << "text twice: " << row.text;
    for (char c : row.code) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '_') << row.code;
    EXPECT_EQ(errors::code_of(row.text), row.code);
    EXPECT_EQ(errors::code_of(std::string(row.text) + ": No such file or directory (os error 2)"), row.code);
  }
}

TEST(ErrorCodes, OnlyTheOutermostContextCounts) {
  struct Case {
    std::string message;
    std::optional<std::string_view> code;
  };
  // A code is not a message, so "REVISION_CONFLICTS" and "xREVISION_CONFLICT" match nothing.
  // Neither do foreign text or an empty string.
  const std::vector<Case> cases = {
      // One text is the start of another: the longer one is its own condition.
      {"无法读取数据目录配置: x", "LOCATION_UNREADABLE"},
      {"无法读取数据目录: x", "DATA_FOLDER_UNREADABLE"},
      // A cause quoting another text does not lend its code.
      {"无法创建安全备份: 无法读取数据文件: x", "BACKUP_FAILED"},
      {"REVISION_CONFLICTS", std::nullopt},
      {"xREVISION_CONFLICT", std::nullopt},
      {"failed to read store: x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(errors::code_of(c.message), c.code) << c.message;
}

// A platform that cannot name its folders.
class HomelessPlatform : public FakePlatform {
 public:
  using FakePlatform::FakePlatform;
  // Fails only once no_config is set. Other cases can still reach the location file under the
  // config folder.
  Result<fs::path> config_dir() override {
    if (no_config) return fail("the home folder is unknown");
    return FakePlatform::config_dir();
  }
  // Always fails. The APP_DATA_FOLDER_UNKNOWN case relies on this by writing no location file.
  Result<fs::path> data_dir() override { return fail("the home folder is unknown"); }
  bool no_config = false;
};

// Only the failure matters here.
template <class T>
Result<void> dropped(Result<T> outcome) {
  // Keeps only the message, so callers of any result type fit the Result<void> that the cases
  // return.
  if (!outcome) return fail(std::move(outcome).error());
  return {};
}

// The smallest envelope the save and move calls are given here, with the revision as the only
// varying part.
Json envelope(const char* revision) { return {{"formatVersion", 1}, {"revision", revision}, {"data", Json::object()}}; }

// Each code the interface branches on, produced by its condition.
TEST(ErrorCodes, EachConditionYieldsItsCode) {
  struct Fixture {
    TempDir temp;
    HomelessPlatform platform{temp.path()};
    App app{platform};
    fs::path folder() const { return temp.path() / "picked"; }
    fs::path location() const { return temp.path() / "config" / "storage-location.json"; }
    // Writes the location file as a JSON string of the path, which makes that folder the data
    // folder.
    void use(const fs::path& where) {
      fs::create_directories(where);
      spit(location(), Json(where.string()).dump());
    }
    // Gives 0 when the selection failed or came back null, so a failed pick cannot yield a real
    // id.
    std::uint64_t pick(const fs::path& where) {
      platform.answer(DialogChoice::local(where));
      auto picked = data_files::select_data_directory(app);
      return picked && !picked->is_null() ? (*picked)["selectionId"].get<std::uint64_t>() : 0;
    }
  };
  struct Case {
    std::string_view code;
    std::function<Result<void>(Fixture&)> condition;
  };
  const std::vector<Case> cases = {
      {"REVISION_CONFLICT",
       [](Fixture& f) -> Result<void> {
         f.use(f.folder());
         // The first save passes no expected revision and writes "a". The second claims "stale",
         // which differs from "a", so it conflicts.
         TRY(data_files::save_primary_document(f.app, envelope("a"), std::nullopt, false));
         return data_files::save_primary_document(f.app, envelope("b"), std::string("stale"), false);
       }},
      {"DATA_FILE_INVALID",
       [](Fixture& f) -> Result<void> {
         f.use(f.folder());
         spit(f.folder() / "wendmoor-data.json", "{");
         return dropped(data_files::load_primary_document_text(f.app));
       }},
      {"DATA_FILE_UNREADABLE",
       [](Fixture& f) -> Result<void> {
         f.use(f.folder());
         // A folder stands where the data file should be, so reading fails before any parsing.
         fs::create_directories(f.folder() / "wendmoor-data.json");
         return dropped(data_files::load_primary_document_text(f.app));
       }},
      {"LOCATION_DAMAGED",
       [](Fixture& f) -> Result<void> {
         spit(f.location(), "{");
         return dropped(data_files::load_primary_document_text(f.app));
       }},
      {"LOCATION_UNREADABLE",
       [](Fixture& f) -> Result<void> {
         // A folder in place of the location file makes it unreadable rather than damaged.
         fs::create_directories(f.location());
         return dropped(data_files::load_primary_document_text(f.app));
       }},
      {"APP_DATA_FOLDER_UNKNOWN",
       [](Fixture& f) -> Result<void> { return dropped(data_files::load_primary_document_text(f.app)); }},
      {"CONFIG_FOLDER_UNKNOWN",
       [](Fixture& f) -> Result<void> {
         f.platform.no_config = true;
         return dropped(data_files::load_primary_document_text(f.app));
       }},
      {"TARGET_EXISTS",
       [](Fixture& f) -> Result<void> {
         // The current folder is elsewhere, and the target already holds a primary file that the
         // move must not overwrite.
         f.use(f.temp.path() / "current");
         fs::create_directories(f.folder());
         spit(f.folder() / "wendmoor-data.json", envelope("there").dump());
         return data_files::move_data_directory(f.app, f.pick(f.folder()), envelope("here"), false);
       }},
      {"DIRECTORY_SELECTION_INVALID",
       [](Fixture& f) -> Result<void> {
         f.use(f.temp.path() / "current");
         // 41 was never handed out, since this fixture made no selection.
         return data_files::use_existing_directory(f.app, 41);
       }},
      {"NO_PRIMARY_FILE",
       [](Fixture& f) -> Result<void> {
         f.use(f.temp.path() / "current");
         // The picked folder exists but holds no primary file.
         fs::create_directories(f.folder());
         return data_files::use_existing_directory(f.app, f.pick(f.folder()));
       }},
      {"NOT_A_DIRECTORY",
       [](Fixture& f) -> Result<void> {
         spit(f.temp.path() / "file.txt", "x");
         // The dialog answers with a regular file where a folder is required.
         f.platform.answer(DialogChoice::local(f.temp.path() / "file.txt"));
         return dropped(data_files::select_data_directory(f.app));
       }},
      {"DIRECTORY_SELECTION_UNAVAILABLE",
       [](Fixture& f) -> Result<void> {
         f.app.selection.mark_unusable_for_test();
         return dropped(f.app.selection.take(1));
       }},
      {"DIRECTORY_SELECTION_EXHAUSTED",
       [](Fixture& f) -> Result<void> {
         // With the counter at its maximum, no further id can be issued.
         f.app.selection.set_counter_for_test(std::numeric_limits<std::uint64_t>::max());
         return dropped(f.app.selection.authorize(f.folder()));
       }},
      {"MALFORMED_MESSAGE",
       [](Fixture&) -> Result<void> {
         commands::MessageAssembler wire;
         return dropped(wire.take("not json"));
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    Result<void> outcome = c.condition(f);
    ASSERT_FALSE(outcome) << c.code << " did not fail";
    EXPECT_EQ(errors::code_of(outcome.error()), c.code) << outcome.error();
    // What the page receives: the code beside the exact text.
    auto reply = parse_json(commands::wire_error(outcome.error()));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["code"], c.code);
    EXPECT_EQ((*reply)["message"], outcome.error());
  }
}

}  // namespace
}  // namespace wendmoor
