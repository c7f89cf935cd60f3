#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/app.h"
#include "common/json.h"
#include "data_files/atomic_write.h"
#include "data_files/document_text.h"
#include "data_files/documents.h"
#include "data_files/primary_document.h"
#include "support/app_fixture.h"

namespace wendmoor {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;
using testing::TempDir;

using Fixture = testing::AppFixture;

// What the writer makes of a text, through the library.
std::string written_by_library(std::string_view text) { return *pretty_json(*parse_json(text)); }

// Writes a text through the text path and answers the file's bytes.
std::string written_as_text(std::string_view text) {
  TempDir temp;
  const fs::path target = temp.path() / "out.json";
  auto lock = data_files::lock_data_folder(temp.path());
  EXPECT_TRUE(lock);
  auto written = data_files::write_document_text(*lock, target, text);
  EXPECT_TRUE(written) << written.error();
  return slurp(target);
}

TEST(DocumentText, FileFormatCases) {
  struct Case {
    std::string text;
    bool in_format;
  };
  const std::vector<Case> cases = {
      {"{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"c\": {}\n}", true},
      {"[]", true},
      {"{\n  \"z\": 1,\n  \"a\": 2\n}", false},                  // members out of order
      {"{\n  \"a\": 1,\n  \"a\": 2\n}", false},                  // the same name twice
      {"{\n\t\"a\": 1\n}", false},                               // tab indent
      {"{\n  \"a\": 1\n}\n", false},                             // final newline
      {"{\"a\":1}", false},                                      // compact
      {"{\n  \"a\": 1\n }", false},                              // closing indent
      {"[\n  -0\n]", false},
      {"[\n  1.5\n]", false},
      {"[\n  100.0\n]", false},
      {"[\n  1e3\n]", false},
      {"[\n  18446744073709551615\n]", true},
      {"[\n  18446744073709551616\n]", false},
      {"[\n  -9223372036854775808\n]", true},
      {"[\n  -9223372036854775809\n]", false},
      {"[\n  \"Zo\\u00eb\"\n]", false},                          // escaped non-ASCII
      {"[\n  \"a\\/b\"\n]", false},
      {"[\n  \"line\\u000a\"\n]", false},                        // has a short escape
      {"[\n  \"\\u001F\"\n]", false},                            // upper-case hex
      {"[\n  \"\\u001f \\u0000 \\n \\\" \\\\ Zoë 🌿\"\n]", true},
      {"{\n  \"\\u0001\": 1\n}", false},                         // escaped member name
      {"{\n  \"Z\": 1,\n  \"a\": 2,\n  \"ä\": 3,\n  \"周\": 4\n}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto checked = data_files::check_document_text(c.text);
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(data_files::in_file_format(checked->json), c.in_format);
    // Either way the file holds exactly what the writer makes of the value.
    EXPECT_EQ(written_as_text(c.text), written_by_library(c.text));
  }
}

TEST(DocumentText, CheckAgreesWithTheLibrary) {
  using namespace std::string_literals;
  const std::vector<std::string> texts = {
      "\xEF\xBB\xBF{\"revision\":\"bom\"}", "{\"revision\":\"r\",\"revision\":7}", "{\"re\\u0076ision\":\"escaped\"}",
      "{\"revision\":\"a\\nb\"}", "{", "[1,]", "{\"a\":\"\xC3\"}", "{\"revision\":\"a\"}"s + '\0',
      std::string(600, '[') + std::string(600, ']'), "[1e999]", ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    auto ours = data_files::check_document_text(text);
    auto library = parse_json(text);
    ASSERT_EQ(ours.has_value(), library.has_value());
    if (!library) {
      EXPECT_EQ(ours.error(), library.error());
      continue;
    }
    EXPECT_EQ(ours->revision, data_files::document_revision(*library));
    EXPECT_FALSE(ours->json.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(*parse_json(ours->json), *library);
  }
}

Json random_value(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
  auto text = [&] {
    static const std::vector<std::string> pieces = {"a", "Zoë", "周末", "🌿", "\"", "\\", "\n", "\x01", "\x7f", "/", "é"};
    std::string s;
    for (int i = std::uniform_int_distribution<int>(0, 5)(rng); i > 0; --i)
      s += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    return s;
  };
  switch (kind(rng)) {
    case 0: return nullptr;
    case 1: return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    case 2: return std::uniform_int_distribution<std::int64_t>(INT64_MIN, INT64_MAX)(rng);
    case 3: return std::uniform_int_distribution<std::uint64_t>(0, UINT64_MAX)(rng);
    case 4:
      return std::ldexp(std::uniform_real_distribution<double>(-10, 10)(rng),
                        std::uniform_int_distribution<int>(-60, 60)(rng));
    case 5: return text();
    case 6: {
      Json a = Json::array();
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) o[text()] = random_value(rng, depth + 1);
      return o;
    }
  }
}

// What the format check leaves to the writer: fractions and member names
// with escapes.
bool unusual(const Json& value) {
  if (value.is_number_float()) return true;
  if (value.is_array()) return std::ranges::any_of(value, [](const Json& item) { return unusual(item); });
  if (!value.is_object()) return false;
  for (const auto& [key, item] : value.items())
    if (key.find_first_of("\"\\\n\x01") != std::string::npos || unusual(item)) return true;
  return false;
}

// The writer's own output passes the format check unless it holds a fraction
// or an escaped member name; any text of a value, compact or indented, ends
// up as the writer's bytes.
TEST(DocumentText, RandomDocumentsEndUpAsTheWriterWritesThem) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 400; ++round) {
    const Json value = random_value(rng, 0);
    const std::string pretty = *pretty_json(value);
    EXPECT_EQ(data_files::in_file_format(pretty), !unusual(value)) << pretty;
    EXPECT_EQ(written_as_text(pretty), pretty);
    EXPECT_EQ(written_as_text(value.dump()), pretty);
    // Without its white space, the text is the library's compact one.
    std::string compact;
    data_files::append_compact(compact, pretty);
    EXPECT_EQ(compact, value.dump()) << pretty;
  }
}

// The file's text reaches the answer as it was read, without the white
// space between tokens, after the same checks and with the same errors as
// before.
TEST(DocumentText, LoadPassesTheFileThrough) {
  Fixture f;
  const std::string file = "{\n  \"revision\": \"r1\",\n  \"z\": [1, 2.50],\n\t\"t\": \"a \\\" b\\\\\", \"u\": \"\\\\\"\r\n}";
  spit(f.primary(), "\xEF\xBB\xBF" + file);
  auto answer = data_files::load_primary_document_text(f.app);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, R"({"directory":)" + Json(f.data_folder().string()).dump() +
                         R"(,"document":{"revision":"r1","z":[1,2.50],"t":"a \" b\\","u":"\\"}})");
  auto value = data_files::load_primary_document(f.app);
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["document"]["z"][1], 2.5);

  using namespace std::string_literals;
  for (const std::string& broken : {"{ not json"s, "[\"\xFF\"]"s, "{\"a\":1}"s + '\0', std::string(513, '[') + std::string(513, ']')}) {
    SCOPED_TRACE(::testing::PrintToString(broken));
    spit(f.primary(), broken);
    auto refused = data_files::load_primary_document_text(f.app);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), data_files::read_document(f.primary()).error());
    EXPECT_TRUE(refused.error().starts_with("数据文件不是有效的 JSON: ")) << refused.error();
  }
}

// A text that is not JSON is refused before anything is written.
TEST(DocumentText, SaveRefusesTextThatIsNotJson) {
  Fixture f;
  ASSERT_TRUE(data_files::save_primary_document_text(f.app, "{\n  \"revision\": \"r1\"\n}", std::nullopt, false));
  const std::string before = slurp(f.primary());
  for (std::string_view text : {"{\"revision\":\"r2\"", "", "{\"revision\":\"r2\"} x"}) {
    auto refused = data_files::save_primary_document_text(f.app, text, "r1", false);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("无法序列化数据: ")) << refused.error();
    EXPECT_EQ(slurp(f.primary()), before);
  }
}

}  // namespace
}  // namespace wendmoor
