#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace wendmoor::commands {

using Reply = std::function<void(Result<Json>)>;

// A body bound to its App.
using Task = std::function<Result<Json>()>;

// Runs a dialog command's body away from the UI thread and delivers the reply
// back on it.
using TaskRunner = std::function<void(Task, Reply)>;

using Job = std::function<void()>;

// Where each kind of row runs, chosen from the row's Mode and nowhere else.
// The window dispatches from its command thread: data-file rows run there
// at once, in message order; inline rows go to the UI thread; dialog rows
// become tasks. The command line runs everything where it stands.
struct Executor {
  std::function<void(Job)> ui;    // Mode::Inline
  std::function<void(Job)> data;  // Mode::DataFile
  TaskRunner task;                // Mode::Dialog
};

// Every row in the calling thread; dialog rows through `task`.
[[nodiscard]] Executor inline_executor(TaskRunner task);

// The permission set of the main window: the names of the table's rows.
[[nodiscard]] std::span<const std::string_view> allowed_commands();

// The row for a name, matched byte for byte; null when there is none.
[[nodiscard]] const Command* find_command(std::string_view name);

// Who asks: the interface in the window, or `--invoke`.
enum class Caller { Window, CommandLine };

// A call whose arguments have been read and bound, ready to run.
struct Prepared {
  const Command* command;
  Body body;
};

// Why a call was not prepared.
struct Declined {
  enum class Reason {
    Unknown,       // no row of that name
    NotForCaller,  // the row exists but this caller may not run it
    Arguments,     // missing or ill-typed arguments; `message` says which
  };
  Reason reason;
  std::string message;
};

// Finds the row and reads the arguments (null counts as an empty object)
// into its body. Needs no App: nothing runs yet.
[[nodiscard]] std::expected<Prepared, Declined> prepare(std::string_view name, const Json& arguments,
                                                        Caller caller = Caller::Window);

class Dispatcher {
 public:
  Dispatcher(App& app, Executor executor) : app_(app), executor_(std::move(executor)) {}
  Dispatcher(App& app, TaskRunner run_task) : Dispatcher(app, inline_executor(std::move(run_task))) {}

  // Runs a prepared call where its row says. `reply` is called exactly once.
  void run(Prepared call, Reply reply) const;

  // prepare + run for the window. Returns false (and never calls `reply`)
  // for a name without a row; an argument error is the call's reply.
  bool dispatch(std::string_view name, const Json& arguments, Reply reply) const;

 private:
  App& app_;
  Executor executor_;
};

[[nodiscard]] std::string refused_message(std::string_view name);

}  // namespace wendmoor::commands
