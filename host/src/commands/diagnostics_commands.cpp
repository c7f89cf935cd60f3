/*
 * Declares the diagnostics rows of a command table. Each row is a name, a Mode and a decoder that
 * reads the arguments and returns a Body closed over the App. Argument errors therefore appear
 * while decoding, before the Body does anything; the Body then calls into diagnostics and shapes
 * the answer as JSON. Every row is Inline except export_diagnostics, which is the one Dialog row.
 */
#include <array>

#include "commands/command.h"
#include "diagnostics/events.h"
#include "diagnostics/report.h"

namespace wendmoor::commands {
namespace {

namespace diag = wendmoor::diagnostics;

// Turns an operation that yields nothing into a reply: its error passes through unchanged, and
// success answers JSON null.
Result<Json> null_result(Result<void> done) {
  if (!done) return fail(done.error());
  return Json(nullptr);
}

const std::array<Command, 7> kRows = {{
    {"get_diagnostics_status", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return Result<Json>(diag::diagnostics_status(app)); });
     }},
    {"set_diagnostics_enabled", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto enabled = args.boolean("enabled");
       if (!enabled) return fail(enabled.error());
       // The flag is read while decoding, so a missing or non-boolean "enabled" fails before
       // diagnostics are touched.
       return Body([&app, on = *enabled] { return null_result(diag::set_diagnostics_enabled(app, on)); });
     }},
    {"acknowledge_diagnostic_incident", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return null_result(diag::acknowledge_diagnostic_incident(app)); });
     }},
    {"clear_diagnostic_logs", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return null_result(diag::clear_diagnostic_logs(app)); });
     }},
    // An unknown name is an argument error: nothing is logged.
    {"record_diagnostic_event", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto name = args.string("event");
       if (!name) return fail(name.error());
       auto event = diag::parse_diagnostic_event(*name);
       if (!event) return fail(args.error("event", "unknown diagnostic event"));
       return Body([&app, event = *event] {
         diag::record_diagnostic_event(app, event);
         return Result<Json>(nullptr);
       });
     }},
    // The shell never delivers this answer: the process restarts.
    {"restart_application", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] {
         diag::restart_application(app);
         return Result<Json>(nullptr);
       });
     }},
    {"export_diagnostics", Mode::Dialog,
     [](App& app, const Args& args) -> Result<Body> {
       auto name = args.string("defaultFileName");
       if (!name) return fail(name.error());
       return Body([&app, name = *name]() -> Result<Json> {
         // The answer is the boolean the export returned, sent as JSON true or false; only a
         // failure becomes an error.
         Result<bool> written = diag::export_diagnostics(app, name);
         if (!written) return fail(written.error());
         return Json(*written);
       });
     }},
}};

}  // namespace

std::span<const Command> diagnostics_commands() { return kRows; }

}  // namespace wendmoor::commands
