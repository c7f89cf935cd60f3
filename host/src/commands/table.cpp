/*
 * Holds the one command table the dispatcher searches. Free decoder functions read a call's Args
 * into a Body that takes the App, and kTable gives each row its name, decoder, Mode and two flags.
 * Decoding happens before any App is involved, so each argument check here refuses a call before a
 * file, dialog or store is touched. The Mode column picks the thread through the Executor, and the
 * last flag decides whether a command-line caller may run the row. command_table exposes kTable
 * for lookups and for the list of allowed names.
 */
#include <array>

#include "commands/command.h"
#include "commands/url_policy.h"
#include "data_files/directories.h"
#include "data_files/exports.h"
#include "data_files/outside_changes.h"
#include "data_files/png_file.h"
#include "data_files/primary_document.h"
#include "data_files/start_view.h"
#include "data_files/text_files.h"
#include "diagnostics/events.h"
#include "diagnostics/report.h"
#include "generated/build_settings.h"
#include "store/store.h"

namespace wendmoor::commands {
namespace {

namespace diag = wendmoor::diagnostics;

// A failed outcome becomes the reply's error; a successful one answers its boolean as JSON.
Result<Json> written(Result<bool> outcome) { return Json(TRY(std::move(outcome))); }

// --- the primary document ----------------------------------------------------

// The answer carries the file's text as it was read.
Result<Body> load_primary_document(const Args&) {
  // A read failure becomes the reply's error before json_text_answer sees anything.
  return Body([](App& app) -> Result<Json> { return json_text_answer(TRY(data_files::load_primary_document_text(app))); });
}

// The interface sends the document already serialised; a value still works.
Result<Body> save_primary_document(const Args& args) {
  // When "documentText" is present, "document" is never read, so a call carrying both saves the
  // text and a bad "document" goes unnoticed.
  std::optional<std::string> text = TRY(args.optional_string("documentText"));
  Json document = text ? Json() : TRY(args.value("document"));
  // Both are read whichever form the document came in; a missing "force" refuses the call even
  // with valid text.
  std::optional<std::string> expected = TRY(args.optional_string("expectedRevision"));
  bool force = TRY(args.boolean("force"));
  if (text) {
    return Body([text = std::move(*text), expected = std::move(expected), force](App& app) {
      return done(data_files::save_primary_document_text(app, text, expected, force));
    });
  }
  // Without text, the value is saved through the other data_files entry point with the same
  // revision and force.
  return Body([document = std::move(document), expected = std::move(expected), force](App& app) {
    return done(data_files::save_primary_document(app, document, expected, force));
  });
}

// The first screen's part of the document, ahead of the whole; "null" when
// there is none for the file as it is now.
Result<Body> load_start_view(const Args&) {
  return Body([](App& app) -> Result<Json> { return json_text_answer(data_files::load_start_view_text(app)); });
}

// The view comes as the page serialised it, beside the revision it was cut from.
Result<Body> keep_start_view(const Args& args) {
  // Both strings are required; the view is handed on as text and is not parsed here.
  std::string revision = TRY(args.string("revision"));
  std::string view = TRY(args.string("documentText"));
  return Body([revision = std::move(revision), view = std::move(view)](App& app) -> Result<Json> {
    // The answer is whatever JSON value keep_start_view yields on success.
    return Json(TRY(data_files::keep_start_view(app, revision, view)));
  });
}

Result<Body> replace_primary_document(const Args& args) {
  Json document = TRY(args.value("document"));
  return Body([document = std::move(document)](App& app) {
    return done(data_files::replace_primary_document(app, document));
  });
}

Result<Body> delete_saved_data(const Args&) {
  return Body([](App& app) { return done(data_files::delete_saved_data(app)); });
}

// --- sync engines' conflict copies --------------------------------------------

Result<Body> read_conflict_copies(const Args&) {
  // The data_files result is the reply as it is.
  return Body([](App& app) { return data_files::read_conflict_copies(app); });
}

Result<Body> set_aside_conflict_copy(const Args& args) {
  std::string name = TRY(args.string("name"));
  // The name is only required to be a string here; any further check is left to
  // set_aside_conflict_copy.
  return Body([name = std::move(name)](App& app) { return done(data_files::set_aside_conflict_copy(app, name)); });
}

// --- data folders, exports and images ----------------------------------------

Result<Body> select_data_directory(const Args&) {
  return Body([](App& app) { return data_files::select_data_directory(app); });
}

Result<Body> cancel_data_directory_selection(const Args& args) {
  // The same "selectionId" argument ties this row to move_data_directory and
  // use_existing_directory, which read it the same way.
  std::uint64_t id = TRY(args.unsigned_integer("selectionId"));
  return Body([id](App& app) { return done(data_files::cancel_data_directory_selection(app, id)); });
}

Result<Body> move_data_directory(const Args& args) {
  std::uint64_t id = TRY(args.unsigned_integer("selectionId"));
  Json document = TRY(args.value("document"));
  // Arguments are read in the order id, document, replace; the first bad one is the error
  // reported.
  bool replace = TRY(args.boolean("replace"));
  return Body([id, document = std::move(document), replace](App& app) {
    return done(data_files::move_data_directory(app, id, document, replace));
  });
}

Result<Body> use_existing_directory(const Args& args) {
  std::uint64_t id = TRY(args.unsigned_integer("selectionId"));
  return Body([id](App& app) { return done(data_files::use_existing_directory(app, id)); });
}

Result<Body> export_json_document(const Args& args) {
  std::string name = TRY(args.string("defaultFileName"));
  Json document = TRY(args.value("document"));
  return Body([name = std::move(name), document = std::move(document)](App& app) {
    return written(data_files::export_json_document(app, name, document));
  });
}

Result<Body> choose_json_document(const Args&) {
  return Body([](App& app) { return data_files::choose_json_document(app); });
}

// The bytes are checked here, so a bad array is refused before any dialog opens.
Result<Body> save_png_file(const Args& args) {
  std::string name = TRY(args.string("defaultFileName"));
  std::vector<std::uint8_t> bytes = TRY(args.bytes("bytes"));
  return Body([name = std::move(name), bytes = std::move(bytes)](App& app) {
    return written(data_files::save_png_file(app, name, bytes));
  });
}

// A calendar or spreadsheet file; an unknown kind is refused before any dialog opens.
Result<Body> save_text_file(const Args& args) {
  std::string kind = TRY(args.string("kind"));
  std::string name = TRY(args.string("defaultFileName"));
  std::string text = TRY(args.string("text"));
  // The kind is checked only after all three strings are read, so a missing "text" is reported
  // ahead of an unknown kind.
  if (!data_files::text_file_filter(kind)) return fail(args.error("kind", "expected \"ics\" or \"csv\""));
  return Body([kind = std::move(kind), name = std::move(name), text = std::move(text)](App& app) {
    return written(data_files::save_text_file(app, kind, name, text));
  });
}

// The host keeps its own ceiling whatever the page asks for.
constexpr std::uint64_t kMaxCalendarBytes = 32ULL * 1024 * 1024;

Result<Body> choose_calendar_file(const Args& args) {
  // The page's limit can only lower the ceiling: maxBytes of 100 MiB gives 32 MiB (33554432
  // bytes), 1000 stays 1000, and a missing or non-integer maxBytes still refuses the call.
  const std::uint64_t max_bytes = std::min(TRY(args.unsigned_integer("maxBytes")), kMaxCalendarBytes);
  return Body([max_bytes](App& app) -> Result<Json> {
    auto text = TRY(data_files::choose_calendar_file(app, max_bytes));
    // A call that yields no text answers JSON null rather than an error; only a failure from the
    // call fails the reply.
    return text ? Json(std::move(*text)) : Json(nullptr);
  });
}

// --- diagnostics -------------------------------------------------------------

Result<Body> get_diagnostics_status(const Args&) {
  return Body([](App& app) { return Result<Json>(diag::diagnostics_status(app)); });
}

Result<Body> set_diagnostics_enabled(const Args& args) {
  bool enabled = TRY(args.boolean("enabled"));
  return Body([enabled](App& app) { return done(diag::set_diagnostics_enabled(app, enabled)); });
}

Result<Body> acknowledge_diagnostic_incident(const Args&) {
  // This row never reads its arguments, so extra keys are ignored rather than refused.
  return Body([](App& app) { return done(diag::acknowledge_diagnostic_incident(app)); });
}

Result<Body> clear_diagnostic_logs(const Args&) {
  return Body([](App& app) { return done(diag::clear_diagnostic_logs(app)); });
}

// An unknown name is an argument error: nothing is logged.
Result<Body> record_diagnostic_event(const Args& args) {
  std::string name = TRY(args.string("event"));
  // Parsing at decode time means the Body only ever holds a known event.
  auto event = diag::parse_diagnostic_event(name);
  if (!event) return fail(args.error("event", "unknown diagnostic event"));
  return Body([event = *event](App& app) {
    diag::record_diagnostic_event(app, event);
    return Result<Json>(nullptr);
  });
}

// The shell never delivers this answer: the process restarts.
Result<Body> restart_application(const Args&) {
  return Body([](App& app) {
    diag::restart_application(app);
    return Result<Json>(nullptr);
  });
}

Result<Body> send_notification(const Args& args) {
  // Fields are read in the order written (id, title, body, weekDate), and the first missing one is
  // the error reported.
  DesktopNotification notification{
      .id = TRY(args.string("id")),
      .title = TRY(args.string("title")),
      .body = TRY(args.string("body")),
      .week_date = TRY(args.string("weekDate")),
  };
  return Body([notification = std::move(notification)](App& app) {
    // The notification moves into the Body and reaches the platform only when the Body runs; the
    // platform's result decides the reply through done.
    return done(app.platform.send_notification(notification));
  });
}

Result<Body> export_diagnostics(const Args& args) {
  std::string name = TRY(args.string("defaultFileName"));
  return Body([name = std::move(name)](App& app) { return written(diag::export_diagnostics(app, name)); });
}

// --- shell facilities --------------------------------------------------------

Result<Body> store_load(const Args& args) {
  // The path must pass plain_store_name before options are even looked at.
  std::string path = TRY(args.string("path"));
  // Checked here so a path outside the data folder is refused as an argument.
  if (auto plain = store::plain_store_name(path); !plain) return fail(args.error("path", plain.error()));
  // An absent or unreadable "options" becomes {}, and null is let through; both leave defaults
  // empty and auto-save on.
  Json options = args.value("options").value_or(Json::object());
  if (!options.is_object() && !options.is_null()) return fail(args.error("options", "expected an object"));
  Json defaults = Json::object();
  bool auto_save = true;
  if (options.is_object()) {
    if (auto it = options.find("defaults"); it != options.end() && !it->is_null()) {
      if (!it->is_object()) return fail(args.error("options", "`defaults` must be an object"));
      defaults = *it;
    }
    if (auto it = options.find("autoSave"); it != options.end() && !it->is_null()) {
      if (!it->is_boolean() && !it->is_number()) return fail(args.error("options", "`autoSave` must be a boolean"));
      // A number passes the check and turns auto-save on whatever it holds; autoSave: 0 gives
      // true, and only false turns it off.
      auto_save = it->is_boolean() ? it->get<bool>() : true;
    }
  }
  return Body([path = std::move(path), defaults = std::move(defaults), auto_save](App& app) -> Result<Json> {
    // A successful load answers the store's rid as JSON; a failure fails the reply.
    return Json(TRY(app.stores.load(app, path, defaults, auto_save)));
  });
}

Result<Body> store_get(const Args& args) {
  std::uint64_t rid = TRY(args.unsigned_integer("rid"));
  std::string key = TRY(args.string("key"));
  // The store's get result is the reply unchanged, error or value.
  return Body([rid, key = std::move(key)](App& app) { return app.stores.get(rid, key); });
}

Result<Body> store_set(const Args& args) {
  std::uint64_t rid = TRY(args.unsigned_integer("rid"));
  std::string key = TRY(args.string("key"));
  Json value = TRY(args.value("value"));
  return Body([rid, key = std::move(key), value = std::move(value)](App& app) {
    return done(app.stores.set(rid, key, value));
  });
}

Result<Body> store_delete(const Args& args) {
  std::uint64_t rid = TRY(args.unsigned_integer("rid"));
  std::string key = TRY(args.string("key"));
  // The reply is the boolean that erase yields.
  return Body([rid, key = std::move(key)](App& app) -> Result<Json> { return Json(TRY(app.stores.erase(rid, key))); });
}

Result<Body> store_save(const Args& args) {
  std::uint64_t rid = TRY(args.unsigned_integer("rid"));
  return Body([rid](App& app) { return done(app.stores.save(rid)); });
}

Result<Body> os_locale(const Args&) {
  return Body([](App& app) -> Result<Json> {
    auto locale = app.platform.locale();
    // No locale is a successful null, not an error.
    if (!locale) return nullptr;
    return Json(*locale);
  });
}

Result<Body> app_version(const Args&) {
  // The version is compiled in from build settings; this row needs nothing from the App.
  return Body([](App&) -> Result<Json> { return Json(build::kAppVersion); });
}

Result<Body> open_url(const Args& args) {
  std::string url = TRY(args.string("url"));
  if (auto with = args.value("with"); with && !with->is_null())
    return fail(args.error("with", "opening with a chosen program is not allowed"));
  // A refused URL fails at decode time with check_opener_url's error, so open_url never runs.
  TRY(check_opener_url(url));
  return Body([url = std::move(url)](App& app) { return done(app.platform.open_url(url)); });
}

// Named values for the table's flag columns; kWindowOnly in the last column keeps a row from the
// command line. Every Dialog row is marked with it, so prepare refuses all of them to a
// command-line caller.
constexpr bool kDiagnostics = true;
constexpr bool kWindowOnly = false;

// name, decoder, mode, needs the diagnostics state, the command line may run it.
constexpr std::array<Command, 33> kTable = {{
    {"load_primary_document", load_primary_document, Mode::DataFile, false, true},
    {"save_primary_document", save_primary_document, Mode::DataFile, false, true},
    {"load_start_view", load_start_view, Mode::DataFile, false, true},
    {"keep_start_view", keep_start_view, Mode::DataFile, false, true},
    {"replace_primary_document", replace_primary_document, Mode::DataFile, false, true},
    {"delete_saved_data", delete_saved_data, Mode::DataFile, false, true},
    {"select_data_directory", select_data_directory, Mode::Dialog, false, kWindowOnly},
    {"cancel_data_directory_selection", cancel_data_directory_selection, Mode::Inline, false, true},
    {"move_data_directory", move_data_directory, Mode::DataFile, false, true},
    {"use_existing_directory", use_existing_directory, Mode::DataFile, false, true},
    {"export_json_document", export_json_document, Mode::Dialog, false, kWindowOnly},
    {"choose_json_document", choose_json_document, Mode::Dialog, false, kWindowOnly},
    {"save_png_file", save_png_file, Mode::Dialog, false, kWindowOnly},
    {"get_diagnostics_status", get_diagnostics_status, Mode::Inline, kDiagnostics, true},
    {"set_diagnostics_enabled", set_diagnostics_enabled, Mode::Inline, kDiagnostics, true},
    {"acknowledge_diagnostic_incident", acknowledge_diagnostic_incident, Mode::Inline, kDiagnostics, true},
    {"clear_diagnostic_logs", clear_diagnostic_logs, Mode::Inline, kDiagnostics, true},
    {"record_diagnostic_event", record_diagnostic_event, Mode::Inline, kDiagnostics, true},
    // Restarting would replace whatever process runs the command line.
    {"restart_application", restart_application, Mode::Inline, kDiagnostics, kWindowOnly},
    {"export_diagnostics", export_diagnostics, Mode::Dialog, kDiagnostics, kWindowOnly},
    // The store's rows keep one thread, so their order is the messages' order.
    {"plugin:store|load", store_load, Mode::DataFile, false, true},
    {"plugin:store|get", store_get, Mode::DataFile, false, true},
    {"plugin:store|set", store_set, Mode::DataFile, false, true},
    {"plugin:store|delete", store_delete, Mode::DataFile, false, true},
    {"plugin:store|save", store_save, Mode::DataFile, false, true},
    {"plugin:os|locale", os_locale, Mode::Inline, false, true},
    {"plugin:app|version", app_version, Mode::Inline, false, true},
    {"plugin:opener|open_url", open_url, Mode::Inline, false, true},
    {"read_conflict_copies", read_conflict_copies, Mode::DataFile, false, true},
    {"set_aside_conflict_copy", set_aside_conflict_copy, Mode::DataFile, false, true},
    {"save_text_file", save_text_file, Mode::Dialog, false, kWindowOnly},
    {"choose_calendar_file", choose_calendar_file, Mode::Dialog, false, kWindowOnly},
    // Shown by the window's desktop session; the command line has none.
    {"send_notification", send_notification, Mode::Inline, false, kWindowOnly},
}};

}  // namespace

// kTable has static storage, so this span and the names allowed_commands keeps from it stay valid
// for the whole run.
std::span<const Command> command_table() { return kTable; }

}  // namespace wendmoor::commands
