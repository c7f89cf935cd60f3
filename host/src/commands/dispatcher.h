#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "commands/command.h"

namespace wendmoor::commands {

using Reply = std::function<void(Result<Json>)>;

// Runs a dialog command's body away from the UI thread and delivers the reply
// back on it.
using TaskRunner = std::function<void(Body, Reply)>;

// The permission set of the main window: the only names the interface may call.
[[nodiscard]] std::span<const std::string_view> allowed_commands();
[[nodiscard]] bool is_allowed(std::string_view name);

// The row for a name, matched byte for byte; null when there is none.
[[nodiscard]] const Command* find_command(std::string_view name);

class Dispatcher {
 public:
  Dispatcher(App& app, TaskRunner run_task) : app_(app), run_task_(std::move(run_task)) {}

  // Returns false (and never calls `reply`) for a name outside the permission
  // set or without a row; otherwise `reply` is called exactly once.
  bool dispatch(std::string_view name, const Json& arguments, Reply reply);

 private:
  App& app_;
  TaskRunner run_task_;
};

[[nodiscard]] std::string refused_message(std::string_view name);

}  // namespace wendmoor::commands
