/*
 * Four Inline rows for the primary document; each decoder reads its arguments and binds them into
 * a Body that calls data_files on the captured App.
 */
#include <array>

#include "commands/command.h"
#include "data_files/data_files.h"

namespace wendmoor::commands {
namespace {

const std::array<Command, 4> kRows = {{
    {"load_primary_document", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return data_files::load_primary_document(app); });
     }},
    {"save_primary_document", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto document = args.value("document");
       if (!document) return fail(document.error());
       // May be absent, unlike "force", which must be present as a boolean.
       auto expected = args.optional_string("expectedRevision");
       if (!expected) return fail(expected.error());
       auto force = args.boolean("force");
       if (!force) return fail(force.error());
       return Body([&app, document = std::move(*document), expected = *expected, force = *force] {
         // No revision is compared at decode time; the save itself decides the reply through done.
         return done(data_files::save_primary_document(app, document, expected, force));
       });
     }},
    {"replace_primary_document", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto document = args.value("document");
       if (!document) return fail(document.error());
       return Body([&app, document = std::move(*document)] {
         return done(data_files::replace_primary_document(app, document));
       });
     }},
    {"delete_saved_data", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return done(data_files::delete_saved_data(app)); });
     }},
}};

}  // namespace

std::span<const Command> storage_commands() { return kRows; }

}  // namespace wendmoor::commands
