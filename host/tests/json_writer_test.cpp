/*
 * Compares pretty_json with nlohmann's dump(2) on random documents from a fixed seed and on chosen
 * numbers, and checks that it refuses strings and keys that are not valid UTF-8. random_value
 * recurses with a depth count, so each run draws the same documents and every tree stays finite.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/json.h"

namespace wendmoor {
namespace {

// The document writer must give exactly nlohmann's dump(2): stored files
// written by either must be the same bytes.
Json random_value(std::mt19937& rng, int depth) {
  // Past depth 3, kinds 6 and 7 (arrays and objects) can no longer be drawn, so every branch ends
  // within a few levels.
  std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
  auto text = [&] {
    // The pieces cover multi-byte UTF-8, quotes, backslashes, control characters, DEL and the
    // slash, so the escaping must match byte for byte.
    static const std::vector<std::string> pieces = {"a", "Zoë", "周末", "🌿", "\"", "\\", "\n", "\t", "\x01", "\x1f",
                                                    "\x7f", "/", " ", "é", "\r", "\b", "\f", "end"};
    std::string s;
    for (int i = std::uniform_int_distribution<int>(0, 6)(rng); i > 0; --i)
      s += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    return s;
  };
  switch (kind(rng)) {
    case 0: return nullptr;
    case 1: return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    case 2: return std::uniform_int_distribution<std::int64_t>(INT64_MIN, INT64_MAX)(rng);
    case 3: return std::uniform_int_distribution<std::uint64_t>(0, UINT64_MAX)(rng);
    case 4: {
      std::uniform_real_distribution<double> mantissa(-10, 10);
      // Gives magnitudes from about 10·2^-80 to 10·2^80 with either sign, so both tiny and huge
      // doubles reach the number formatter.
      return std::ldexp(mantissa(rng), std::uniform_int_distribution<int>(-80, 80)(rng));
    }
    case 5: return text();
    case 6: {
      Json a = Json::array();
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      // A repeated random key overwrites the earlier one, so an object may hold fewer members than
      // drawn.
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) o[text()] = random_value(rng, depth + 1);
      return o;
    }
  }
}

TEST(JsonWriter, MatchesTheLibraryDumpOnRandomDocuments) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 2000; ++round) {
    Json value = random_value(rng, 0);
    auto ours = pretty_json(value);
    ASSERT_TRUE(ours) << ours.error();
    ASSERT_EQ(*ours, value.dump(2)) << "round " << round;
  }
}

TEST(JsonWriter, SpecialNumbersAndInvalidText) {
  for (double x : {0.0, -0.0, 1.0, 100.0, 0.1, 1e-7, 1e22, 1e300, 5e-324, 123456789.125}) {
    Json v = x;
    EXPECT_EQ(*pretty_json(v), v.dump(2)) << x;
  }
  // NaN has no JSON form; the writer prints null for it.
  EXPECT_EQ(*pretty_json(Json(std::nan(""))), "null");
  // Each text is invalid UTF-8. It is tried first as a string value and then as an object key.
  for (std::string bad : {"\xFF", "a\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(pretty_json(Json(bad))) << bad;
    EXPECT_FALSE(pretty_json(Json{{bad, 1}}));
  }
}

}  // namespace
}  // namespace wendmoor
