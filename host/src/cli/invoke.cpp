#include <iostream>

#include "app/app.h"
#include "cli/headless_platform.h"
#include "commands/dispatcher.h"

namespace wendmoor::cli {

int run_invoke(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: wendmoor --invoke NAME [JSON-ARGUMENTS]\n";
    return 2;
  }
  const std::string name = argv[2];
  Json arguments = Json::object();
  if (argc == 4) {
    auto parsed = parse_json(argv[3]);
    if (!parsed || !parsed->is_object()) {
      std::cerr << "arguments must be one JSON object\n";
      return 2;
    }
    arguments = std::move(*parsed);
  }

  auto call = commands::prepare(name, arguments, commands::Caller::CommandLine);
  if (!call) {
    switch (call.error().reason) {
      case commands::Declined::Reason::Unknown:
        std::cerr << "unknown command: " << name << "\n";
        break;
      case commands::Declined::Reason::NotForCaller:
        std::cerr << "command " << name << " shows a dialog and needs the desktop window\n";
        break;
      case commands::Declined::Reason::Arguments:
        std::cerr << call.error().message << "\n";
        break;
    }
    return 2;
  }

  // A command-line call is not a run of the program: it neither counts an
  // incident nor marks an exit, so a window open at the same time keeps its marker.
  HeadlessPlatform platform;
  auto app = command_app(platform, call->command->needs_diagnostics);
  if (!app) {
    std::cerr << app.error() << "\n";
    return 1;
  }
  // No window, no worker threads: the executor runs every row where it stands.
  commands::Dispatcher dispatcher(
      **app, commands::inline_executor([](commands::Task task, commands::Reply reply) { reply(task()); }));
  Result<Json> result = nullptr;
  dispatcher.run(std::move(*call), [&result](Result<Json> outcome) { result = std::move(outcome); });
  if (!result) {
    std::cerr << result.error() << "\n";
    return 1;
  }
  // An answer passed through as text is printed on one line like any other.
  if (result->is_binary()) result = parse_json(answer_text(*result));
  if (!result) {
    std::cerr << result.error() << "\n";
    return 1;
  }
  std::cout << result->dump() << "\n";
  return 0;
}

}  // namespace wendmoor::cli
