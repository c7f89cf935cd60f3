#include "commands/command_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace wendmoor::commands {
namespace {

// At exit the jobs already pushed still run, in order, and later ones are
// dropped; the queue says when its thread is done.
TEST(CommandQueue, CloseRunsWhatWasPushedAndDropsTheRest) {
  std::vector<int> ran;
  std::promise<void> drained;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  {
    CommandQueue queue;
    queue.push([open] { open.wait(); });
    for (int i = 0; i < 3; ++i) queue.push([&ran, i] { ran.push_back(i); });
    queue.close([&drained] { drained.set_value(); });
    queue.push([&ran] { ran.push_back(99); });
    EXPECT_FALSE(queue.drained());
    gate.set_value();
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(queue.drained());
    queue.release();
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

// A job stuck in a system call must not keep the process: the queue lets go
// of its thread, which later ends on its own without touching the queue.
TEST(CommandQueue, AStuckJobIsLeftBehind) {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  auto drained = std::make_shared<std::promise<void>>();
  auto done = drained->get_future();
  {
    CommandQueue queue;
    queue.push([open] { open.wait(); });
    queue.close([drained] { drained->set_value(); });
    EXPECT_FALSE(queue.drained());
    queue.release();
  }  // destroyed while its thread still waits
  gate.set_value();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
}  // namespace wendmoor::commands
