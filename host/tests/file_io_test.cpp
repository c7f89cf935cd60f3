#include <gtest/gtest.h>

#include <string>

#include "common/file_io.h"
#include "support/app_fixture.h"

namespace wendmoor {
namespace {

using testing::spit;
using testing::TempDir;

// The check after a write reads the file in 64 KiB pieces: differences at
// either side of a piece's edge and in the length must all be seen.
TEST(FileIo, FileHoldsExactlyTheBytes) {
  const std::string big(3 * 65536 + 17, 'x');
  auto changed_at = [&](std::size_t at) {
    std::string text = big;
    text[at] = 'y';
    return text;
  };
  struct Case {
    const char* name;
    std::string on_disk;
    std::string expected;
    bool holds;
  };
  const Case cases[] = {
      {"the same", big, big, true},
      {"both empty", "", "", true},
      {"empty on disk", "", "a", false},
      {"last byte of a piece", changed_at(65535), big, false},
      {"first byte of the next piece", changed_at(65536), big, false},
      {"the very last byte", changed_at(big.size() - 1), big, false},
      {"the file shorter", big.substr(0, 65536), big, false},
      {"the file longer", big + "z", big, false},
  };
  TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = temp.path() / "file";
    spit(path, c.on_disk);
    auto holds = file_holds(path, c.expected);
    ASSERT_TRUE(holds);
    EXPECT_EQ(*holds, c.holds);
  }
  EXPECT_FALSE(file_holds(temp.path() / "missing", "a"));
}

}  // namespace
}  // namespace wendmoor
