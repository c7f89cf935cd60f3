#include "commands/command_queue.h"

#include "diagnostics/crash_hook.h"

namespace wendmoor::commands {

CommandQueue::CommandQueue() : thread_([this] { run(); }) {}

CommandQueue::~CommandQueue() { finish(); }

void CommandQueue::push(std::function<void()> job) {
  {
    std::lock_guard guard(mutex_);
    if (finishing_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void CommandQueue::finish() {
  {
    std::lock_guard guard(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void CommandQueue::run() {
  // Commands run here: a stack overflow still writes its crash line.
  diagnostics::use_alternate_signal_stack();
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace wendmoor::commands
