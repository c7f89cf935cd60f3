/*
 * Lists the data-folder rows of a command table. Each decoder checks and copies its arguments,
 * then returns a Body that calls data_files with the App it closes over. The rows that take a
 * "selectionId" all read it with the same unsigned-integer reader. Four rows are Dialog: select,
 * export, choose and the image save; the rest are Inline.
 */
#include <array>

#include "commands/command.h"
#include "data_files/directories.h"

namespace wendmoor::commands {
namespace {

// Shapes a yes-or-no outcome as the reply: an error passes through, otherwise the boolean itself
// becomes JSON.
Result<Json> written(Result<bool> outcome) {
  if (!outcome) return fail(outcome.error());
  return Json(*outcome);
}

// Data folder selection, JSON export and restore and the image save.
const std::array<Command, 7> kRows = {{
    {"select_data_directory", Mode::Dialog,
     [](App& app, const Args&) -> Result<Body> {
       // Returns data_files' own answer as it is, error or JSON alike.
       return Body([&app] { return data_files::select_data_directory(app); });
     }},
    {"cancel_data_directory_selection", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto id = args.unsigned_integer("selectionId");
       if (!id) return fail(id.error());
       return Body([&app, id = *id] { return done(data_files::cancel_data_directory_selection(app, id)); });
     }},
    {"move_data_directory", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto id = args.unsigned_integer("selectionId");
       if (!id) return fail(id.error());
       auto document = args.value("document");
       if (!document) return fail(document.error());
       auto replace = args.boolean("replace");
       if (!replace) return fail(replace.error());
       // The arguments are read in the order id, document, replace, and the first one that is
       // missing or ill-typed is the error reported; the document is moved into the Body.
       return Body([&app, id = *id, document = std::move(*document), replace = *replace] {
         return done(data_files::move_data_directory(app, id, document, replace));
       });
     }},
    {"use_existing_directory", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto id = args.unsigned_integer("selectionId");
       if (!id) return fail(id.error());
       return Body([&app, id = *id] { return done(data_files::use_existing_directory(app, id)); });
     }},
    {"export_json_document", Mode::Dialog,
     [](App& app, const Args& args) -> Result<Body> {
       auto name = args.string("defaultFileName");
       if (!name) return fail(name.error());
       auto document = args.value("document");
       if (!document) return fail(document.error());
       // Name and document are moved into the Body; nothing is written until it runs.
       return Body([&app, name = std::move(*name), document = std::move(*document)] {
         return written(data_files::export_json_document(app, name, document));
       });
     }},
    {"choose_json_document", Mode::Dialog,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app] { return data_files::choose_json_document(app); });
     }},
    // The bytes are checked here, so a bad array is refused before any dialog opens.
    {"save_png_file", Mode::Dialog,
     [](App& app, const Args& args) -> Result<Body> {
       auto name = args.string("defaultFileName");
       if (!name) return fail(name.error());
       auto bytes = args.bytes("bytes");
       if (!bytes) return fail(bytes.error());
       return Body([&app, name = std::move(*name), bytes = std::move(*bytes)] {
         return written(data_files::save_png_file(app, name, bytes));
       });
     }},
}};

}  // namespace

std::span<const Command> directory_commands() { return kRows; }

}  // namespace wendmoor::commands
