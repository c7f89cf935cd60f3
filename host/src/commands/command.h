#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "commands/args.h"
#include "app/app.h"
#include "common/json.h"
#include "common/try.h"

namespace wendmoor::commands {

// Where a command runs; the dispatcher's Executor maps each mode to a thread.
// The window runs DataFile commands on its command thread, in message order,
// and Inline ones on the main loop; the command line runs all in place.
enum class Mode {
  Inline,    // on the UI thread: may open a link or restart
  DataFile,  // reads or writes the data files, away from the UI thread
  Dialog,    // shows a native dialog: runs as a task on a worker thread
};

// The command body with its arguments already read.
using Body = std::function<Result<Json>(App&)>;

// Reads a command's arguments and binds them to its body, in one function
// for each command. An error here is an argument error: nothing has run and
// nothing has changed.
using Decoder = Result<Body> (*)(const Args&);

// One row of the command table.
struct Command {
  std::string_view name;
  Decoder decode;
  Mode mode;
  bool needs_diagnostics;  // the body reads or writes the diagnostics state
  bool command_line;       // `--invoke` may run it (no dialog, no restart)
};

// Every command, in one table; the window's permission set is its names.
[[nodiscard]] std::span<const Command> command_table();

// The answer of a body that only acts: null, or its error.
[[nodiscard]] inline Result<Json> done(Result<void> outcome) {
  TRY(std::move(outcome));
  return nullptr;
}

}  // namespace wendmoor::commands
