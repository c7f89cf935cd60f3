#include <gtest/gtest.h>

#include <future>

#include "system/single_instance.h"
#include "support/temp_dir.h"

namespace wendmoor {
namespace {

using testing::TempDir;

TEST(SingleInstance, ASecondStartOfOneProfileIsForwarded) {
  TempDir temp;
  const auto profile = temp.path() / "config" / "app.wendmoor.desktop";
  auto first = InstanceClaim::claim(profile);
  ASSERT_TRUE(std::holds_alternative<InstanceClaim>(first));
  const InstanceClaim& holder = std::get<InstanceClaim>(first);

  // The holder answers on its event loop; here a thread stands in for it.
  auto answered = std::async(std::launch::async, [&holder] { return holder.answer_one(); });
  // Another spelling of the same folder is the same profile.
  auto second = InstanceClaim::claim(temp.path() / "config" / "." / "app.wendmoor.desktop");
  EXPECT_TRUE(std::holds_alternative<InstanceClaim::Forwarded>(second));
  EXPECT_TRUE(answered.get());

  // Other folders (parallel test runs, other profiles) never collide.
  auto other = InstanceClaim::claim(temp.path() / "other-config" / "app.wendmoor.desktop");
  EXPECT_TRUE(std::holds_alternative<InstanceClaim>(other));
}

TEST(SingleInstance, TheProfileIsFreeOnceTheHolderEnds) {
  TempDir temp;
  const auto profile = temp.path() / "config";
  {
    auto first = InstanceClaim::claim(profile);
    ASSERT_TRUE(std::holds_alternative<InstanceClaim>(first));
  }
  auto again = InstanceClaim::claim(profile);
  EXPECT_TRUE(std::holds_alternative<InstanceClaim>(again));
  EXPECT_NE(InstanceClaim::name_for(profile), InstanceClaim::name_for(temp.path() / "config2"));
}

}  // namespace
}  // namespace wendmoor
