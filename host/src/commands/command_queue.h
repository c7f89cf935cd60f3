#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace wendmoor::commands {

// One thread that runs jobs one at a time, in the order they were pushed.
// The bridge hands it every command message: parsing a save of a large
// document and writing it takes far longer than a frame, and the window
// must not freeze meanwhile.
class CommandQueue {
 public:
  CommandQueue();
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  void push(std::function<void()> job);

  // Later pushes are dropped; the thread runs the jobs pushed so far, then
  // ends and calls `on_drained` (from its own thread).
  void close(std::function<void()> on_drained);
  // Whether the thread has run its last job.
  [[nodiscard]] bool drained();
  // Joins the thread once drained; otherwise leaves it behind, so a job
  // stuck in a system call cannot keep the process from ending.
  void release();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool closed = false;
    bool drained = false;
    std::function<void()> on_drained;
  };
  // Shared with the thread, which may outlive the queue when it is left behind.
  static void run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

}  // namespace wendmoor::commands
