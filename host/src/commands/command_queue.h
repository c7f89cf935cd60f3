#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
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
  // Runs every job pushed so far, then ends the thread; later pushes are dropped.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace wendmoor::commands
