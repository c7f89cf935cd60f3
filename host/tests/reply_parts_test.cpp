#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/reply_parts.h"

namespace wendmoor {
namespace {

using commands::ReplyParts;

// Reads a long answer back as the page does: every part in order, joined.
std::string read_back(ReplyParts& parts, const std::string& notice) {
  const auto space = notice.find(' ');
  const std::string id = notice.substr(1, space - 1);
  const int count = std::stoi(notice.substr(space + 1));
  std::string joined;
  for (int i = 0; i < count; ++i) {
    auto part = parts.take("-" + id + " " + std::to_string(i));
    EXPECT_TRUE(part.has_value()) << (part ? "" : part.error());
    if (!part) return joined;
    EXPECT_LE(part->size(), 8u);
    // Each part is text of its own: it never starts inside a character.
    EXPECT_FALSE(!part->empty() && (static_cast<unsigned char>(part->front()) & 0xC0) == 0x80) << "part " << i;
    joined += *part;
  }
  return joined;
}

TEST(ReplyParts, ShortAnswersGoAsTheyAre) {
  ReplyParts parts(8);
  std::string answer = "12345678";
  EXPECT_FALSE(parts.offer(std::move(answer)).has_value());
  EXPECT_EQ(answer, "12345678");
  EXPECT_EQ(parts.answers_held(), 0u);
}

TEST(ReplyParts, LongAnswersComeBackWholeAndNeverSplitACharacter) {
  ReplyParts parts(8);
  // "é" is two bytes and "🌿" four: a cut at every multiple of 8 would land inside one.
  const std::string text = R"({"a":"é🌿é🌿é🌿","b":[1,2,3],"c":"🌿🌿🌿"})";
  const auto notice = parts.offer(std::string(text));
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->front(), '+');
  EXPECT_EQ(read_back(parts, *notice), text);
  // The answer is gone once read.
  EXPECT_EQ(parts.answers_held(), 0u);
}

TEST(ReplyParts, TwoAnswersReadAtTheSameTimeStayApart) {
  ReplyParts parts(8);
  const std::string first(30, 'a');
  const std::string second(20, 'b');
  const auto one = parts.offer(std::string(first));
  const auto two = parts.offer(std::string(second));
  ASSERT_TRUE(one && two);
  EXPECT_NE(*one, *two);
  EXPECT_EQ(read_back(parts, *two), second);
  EXPECT_EQ(read_back(parts, *one), first);
}

TEST(ReplyParts, RefusesWhatThePageCannotHaveAsked) {
  ReplyParts parts(8);
  const auto notice = parts.offer(std::string(20, 'x'));
  ASSERT_TRUE(notice.has_value());
  const std::string id = notice->substr(1, notice->find(' ') - 1);
  for (const std::string& request : std::vector<std::string>{"-" + id, "-" + id + " x", "-" + id + " 1", "-9 0", "+" + id + " 0", "-" + id + " -1"})
    EXPECT_FALSE(parts.take(request).has_value()) << request;
  // The refusals changed nothing: the answer still reads whole, and a part
  // taken twice is refused.
  EXPECT_EQ(read_back(parts, *notice), std::string(20, 'x'));
  EXPECT_FALSE(parts.take("-" + id + " 0").has_value());
}

TEST(ReplyParts, ALeftPageTakesItsUnreadAnswersWithIt) {
  ReplyParts parts(8);
  const auto notice = parts.offer(std::string(20, 'x'));
  ASSERT_TRUE(notice.has_value());
  const std::string id = notice->substr(1, notice->find(' ') - 1);
  ASSERT_TRUE(parts.take("-" + id + " 0").has_value());
  parts.drop();
  EXPECT_EQ(parts.answers_held(), 0u);
  EXPECT_FALSE(parts.take("-" + id + " 1").has_value());
}

}  // namespace
}  // namespace wendmoor
