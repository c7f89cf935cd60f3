/*
 * One worker thread runs jobs from a deque in the shared State, guarded by its mutex. push appends
 * a job and wakes the thread; close sets `closed` and stores the callback; run exits only once
 * `closed` is set and the deque is empty. The thread holds its own shared_ptr to State, so after
 * release detaches it the thread can keep running even when the queue is gone.
 */
#include "commands/command_queue.h"

#include "diagnostics/crash_hook.h"

namespace wendmoor::commands {

// `state_` is declared before `thread_`, so it is built before the thread copies it.
CommandQueue::CommandQueue() : thread_([state = state_] { run(state); }) {}

CommandQueue::~CommandQueue() {
  // Closes with no callback, then waits for the queued jobs to finish.
  close({});
  if (thread_.joinable()) thread_.join();
}

void CommandQueue::push(std::function<void()> job) {
  {
    std::lock_guard guard(state_->mutex);
    if (state_->closed) return;
    state_->jobs.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

void CommandQueue::close(std::function<void()> on_drained) {
  {
    std::lock_guard guard(state_->mutex);
    if (state_->closed) return;
    state_->closed = true;
    // Read by the thread only after it saw `closed`, under the same lock.
    state_->on_drained = std::move(on_drained);
  }
  state_->wake.notify_one();
}

bool CommandQueue::drained() {
  std::lock_guard guard(state_->mutex);
  return state_->drained;
}

void CommandQueue::release() {
  if (!thread_.joinable()) return;
  if (drained()) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void CommandQueue::run(const std::shared_ptr<State>& state) {
  // Commands run here: a stack overflow still writes its crash line.
  diagnostics::use_alternate_signal_stack();
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&] { return state->closed || !state->jobs.empty(); });
      // Reached with an empty deque only once `closed` is set, so jobs pushed before close still
      // run.
      if (state->jobs.empty()) {
        state->drained = true;
        break;
      }
      job = std::move(state->jobs.front());
      state->jobs.pop_front();
    }
    // The job runs outside the lock, so push and close never wait on a long job.
    job();
  }
  if (state->on_drained) state->on_drained();
}

}  // namespace wendmoor::commands
