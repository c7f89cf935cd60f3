#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "commands/args.h"
#include "common/app.h"
#include "common/json.h"

namespace wendmoor::commands {

enum class Mode {
  Inline,  // answers within the dispatch call, on the UI thread
  Dialog,  // shows a native dialog: runs as a task on a worker thread
};

// The command body with its arguments already read.
using Body = std::function<Result<Json>()>;

struct Command {
  std::string_view name;
  Mode mode;
  // Reads the arguments and binds them to the body. An error here is an
  // argument error: nothing has run and nothing has changed.
  std::function<Result<Body>(App&, const Args&)> prepare;
};

// The answer of a body that only acts: null, or its error.
[[nodiscard]] inline Result<Json> done(Result<void> outcome) {
  if (!outcome) return fail(outcome.error());
  return nullptr;
}

// Rows for each module, collected into the one table in table.cpp.
std::span<const Command> storage_commands();      // data_files: the primary document
std::span<const Command> directory_commands();    // data_files: folders, exports, images
std::span<const Command> diagnostics_commands();  // diagnostics
std::span<const Command> facility_commands();     // plugin:store|…, plugin:os|…, plugin:app|…, plugin:opener|…

}  // namespace wendmoor::commands
