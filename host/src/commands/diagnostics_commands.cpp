#include <algorithm>
#include <array>

#include "commands/command.h"

namespace wendmoor::commands {
namespace {

constexpr std::array<std::string_view, 12> kEventNames = {
    "app_ready",          "data_load_recovered",  "data_load_failed",         "data_save_failed",
    "update_check_started", "update_available",   "update_current",           "update_check_failed",
    "frontend_fatal_error", "frontend_unhandled_error", "diagnostics_exported", "diagnostics_cleared"};

const std::array<Command, 1> kRows = {{
    {"record_diagnostic_event", Mode::Inline,
     [](App&, const Args& args) -> Result<Body> {
       auto event = args.string("event");
       if (!event) return fail(event.error());
       if (std::ranges::find(kEventNames, *event) == kEventNames.end())
         return fail(args.error("event", "unknown diagnostic event"));
       return Body([] { return Result<Json>(nullptr); });
     }},
}};

}  // namespace

std::span<const Command> diagnostics_commands() { return kRows; }

}  // namespace wendmoor::commands
