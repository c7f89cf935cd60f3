/*
 * Checks that scan_revision judges a text the same way the JSON library does: whether it is valid,
 * and which top-level "revision" string it holds. A scan that answers Unsure is excused from the
 * comparison. The texts come first from a fixed list of edge cases, then from random documents
 * before and after small byte mutations.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/json.h"
#include "data_files/revision_scan.h"

namespace wendmoor {
namespace {

using data_files::scan_revision;
using data_files::ScanOutcome;

// What the JSON library says of a text: valid or not, and the top-level
// revision string.
std::pair<bool, std::optional<std::string>> library_verdict(const std::string& text) {
  // Any parse exception counts as invalid. A valid text yields a revision only when it is an
  // object whose own "revision" member is a string, so nested or non-string revisions give
  // nullopt.
  try {
    Json value = Json::parse(text);
    if (value.is_object()) {
      auto it = value.find("revision");
      if (it != value.end() && it->is_string()) return {true, it->get<std::string>()};
    }
    return {true, std::nullopt};
  } catch (const Json::exception&) {
    return {false, std::nullopt};
  }
}

void expect_same_as_library(const std::string& text) {
  std::optional<std::string> revision;
  const ScanOutcome outcome = scan_revision(text, revision);
  // Unsure means the scanner declined to decide, so there is nothing to compare. Every outcome
  // other than Valid and Unsure is taken to mean invalid.
  if (outcome == ScanOutcome::Unsure) return;
  const auto [valid, expected] = library_verdict(text);
  ASSERT_EQ(outcome == ScanOutcome::Valid, valid) << '"' << text << '"';
  // The revision is compared only for valid texts, since an invalid one has no verdict from the
  // library.
  if (valid) ASSERT_EQ(revision, expected) << '"' << text << '"';
}

TEST(RevisionScan, Cases) {
  const std::vector<std::string> texts = {
      R"({"revision":"r1"})",
      "\xEF\xBB\xBF{\"revision\":\"bom\"}",
      R"({"revision":"a","revision":"b"})",
      R"({"revision":"a","revision":5})",
      R"({"revision":{"revision":"nested"}})",
      R"({"revision":["x"],"b":"y"})",
      R"({"data":{"revision":"deep"}})",
      R"(["revision","r"])",
      R"({"revision":"r"} x)",
      R"({"revision":"r",})",
      R"({"a":[1,2,]})",
      R"({"a":01})",
      R"({"a":1.})",
      R"({"a":-})",
      R"({"a":1e400})",
      R"({"a":-1e400})",
      R"({"a":1e-400})",
      R"({"a":123456789012345678901234567890})",
      R"({"a":"\ud83c\udf3f"})",
      R"({"a":"\ud83c"})",
      R"({"a":"\udf3f"})",
      R"({"a":"\ud83cx"})",
      R"({"a":"\x"})",
      "{\"a\":\"tab\there\"}",
      "{\"a\":\"\xC3\xA9\xE5\x91\xA8\"}",
      "{\"a\":\"\xC0\x80\"}",
      "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}",
      "{\"a\":\"\xE0\x80\xAF\"}",
      R"( { "revision" : "spaced" , "x" : [ true , false , null ] } )",
      "",
      "   ",
      "nul",
      "truex",
      R"("just a string")",
      "[[[[[[[[[[]]]]]]]]]]",
      "[[[[[[[[[[]]]]]]]]]",
      R"({"a":{}})",
      R"({"":""})",
      R"({"revision":"r\n"})",
      R"({"rev\u0069sion":"escaped key"})",
  };
  for (const std::string& text : texts) expect_same_as_library(text);

  std::optional<std::string> revision;
  // These two must come out Unsure, not merely agree: a key spelled with an escape, and a revision
  // holding an escaped quote.
  EXPECT_EQ(scan_revision(R"({"rev\u0069sion":"x"})", revision), ScanOutcome::Unsure);
  EXPECT_EQ(scan_revision(R"({"revision":"a\"b"})", revision), ScanOutcome::Unsure);
}

Json random_value(std::mt19937& rng, int depth) {
  // Past depth 3 only kinds 0 to 5 are drawn, so arrays and objects stop nesting and the recursion
  // stays bounded.
  std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
  // "revision" is listed twice, which doubles its chance of being drawn as a key.
  static const std::vector<std::string> keys = {"revision", "data", "a", "周", "revision", "é", ""};
  switch (kind(rng)) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return std::uniform_int_distribution<std::int64_t>(-1000000, 1000000)(rng);
    case 3: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    case 4: return std::ldexp(1.0, std::uniform_int_distribution<int>(-1070, 1020)(rng));
    // The tab and quote force dump to write escapes inside every generated string.
    case 5: return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)] + "\t\"x";
    case 6: {
      Json a = Json::array();
      for (int i = std::uniform_int_distribution<int>(0, 3)(rng); i > 0; --i) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i)
        o[keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)]] = random_value(rng, depth + 1);
      // Half of the top-level objects get a string revision, overwriting any drawn value, so the
      // scanner's main result is exercised often.
      if (depth == 0 && std::uniform_int_distribution<int>(0, 1)(rng)) o["revision"] = "r-" + std::to_string(rng());
      return o;
    }
  }
}

// Valid documents, then the same with one byte removed, replaced or added:
// the scanner and the library must agree on every one.
TEST(RevisionScan, AgreesWithTheLibraryOnMutatedDocuments) {
  // A fixed seed keeps every run on the same documents, so a failure can be reproduced.
  std::mt19937 rng(151226);
  static const std::string alphabet = "{}[]\",:\\ -+.0123456789eEtfnulrsx\x01\t\xC3\xA9\xFF\xED\xA0";
  for (int round = 0; round < 4000; ++round) {
    // Even rounds dump compactly and odd rounds with two-space indentation, so both layouts are
    // checked.
    std::string text = random_value(rng, 0).dump(round % 2 == 0 ? -1 : 2);
    expect_same_as_library(text);
    if (text.empty()) continue;
    // One to three edits are made; the loop stops if the text empties, because choosing a position
    // needs at least one byte.
    for (int m = std::uniform_int_distribution<int>(1, 3)(rng); m > 0; --m) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
      const char c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
      switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0: text.erase(at, 1); break;
        case 1: text[at] = c; break;
        default: text.insert(at, 1, c);
      }
      if (text.empty()) break;
    }
    expect_same_as_library(text);
    // An ASSERT inside the helper returns only from the helper, so this check ends the loop after
    // the first disagreement instead of flooding the output.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace wendmoor
