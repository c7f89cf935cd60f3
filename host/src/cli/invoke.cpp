#include <iostream>

#include "cli/headless_platform.h"
#include "commands/dispatcher.h"
#include "diagnostics/diagnostics.h"

namespace wendmoor::cli {

int run_invoke(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: wendmoor --invoke NAME [JSON-ARGUMENTS]\n";
    return 2;
  }
  const std::string name = argv[2];
  const commands::Command* row = commands::is_allowed(name) ? commands::find_command(name) : nullptr;
  if (row == nullptr) {
    std::cerr << "unknown command: " << name << "\n";
    return 2;
  }
  // Restarting would replace whatever process runs the command line.
  if (row->mode == commands::Mode::Dialog || row->name == "restart_application") {
    std::cerr << "command " << name << " shows a dialog and needs the desktop window\n";
    return 2;
  }
  Json arguments = Json::object();
  if (argc == 4) {
    auto parsed = parse_json(argv[3]);
    if (!parsed || !parsed->is_object()) {
      std::cerr << "arguments must be one JSON object\n";
      return 2;
    }
    arguments = std::move(*parsed);
  }

  HeadlessPlatform platform;
  App app(platform);
  commands::Args args(row->name, arguments);
  auto body = row->prepare(app, args);
  if (!body) {
    std::cerr << body.error() << "\n";
    return 2;
  }

  // Diagnostics commands need the diagnostics state, but a command-line call
  // is not a run: it neither counts an incident nor marks an exit, so a window
  // open at the same time keeps its marker.
  const bool needs_diagnostics = std::ranges::find(commands::diagnostics_commands(), row->name,
                                                   &commands::Command::name) !=
                                 commands::diagnostics_commands().end();
  if (needs_diagnostics) {
    if (auto ready = diagnostics::initialize_for_command(app); !ready) {
      std::cerr << ready.error() << "\n";
      return 1;
    }
  }
  auto result = (*body)();
  if (!result) {
    std::cerr << result.error() << "\n";
    return 1;
  }
  std::cout << result->dump() << "\n";
  return 0;
}

}  // namespace wendmoor::cli
