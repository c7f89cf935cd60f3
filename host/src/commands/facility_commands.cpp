/*
 * Builds the rows that stand in for shell facilities: a key-value store addressed by a numeric
 * rid, the system locale, the app version and URL opening. Each decoder validates its arguments
 * before returning a Body, so a bad path, option or URL fails at decode time and the Body never
 * runs. Each Body reaches the App it captured, and all eight rows are Inline.
 */
#include <array>

#include "commands/command.h"
#include "commands/url_policy.h"
#include "generated/build_settings.h"
#include "store/store.h"

namespace wendmoor::commands {
namespace {

const std::array<Command, 8> kRows = {{
    {"plugin:store|load", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto path = args.string("path");
       if (!path) return fail(path.error());
       // Checked here so a path outside the data folder is refused as an argument.
       if (auto plain = store::plain_store_name(*path); !plain) return fail(args.error("path", plain.error()));
       // A missing or unreadable "options" falls back to an empty object, and an explicit null is
       // accepted too; with either, defaults stay {} and auto-save stays on.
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
           // A number is accepted and switches auto-save on whatever its value, so autoSave: 0
           // gives true; only a boolean can turn it off.
           auto_save = it->is_boolean() ? it->get<bool>() : true;
         }
       }
       return Body([&app, path = *path, defaults, auto_save]() -> Result<Json> {
         // The store answers a resource id, sent back as a JSON number; the other store rows take
         // it back as "rid".
         auto rid = app.stores->load(app, path, defaults, auto_save);
         if (!rid) return fail(rid.error());
         return Json(*rid);
       });
     }},
    {"plugin:store|get", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto rid = args.unsigned_integer("rid");
       if (!rid) return fail(rid.error());
       auto key = args.string("key");
       if (!key) return fail(key.error());
       return Body([&app, rid = *rid, key = *key] { return app.stores->get(rid, key); });
     }},
    {"plugin:store|set", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto rid = args.unsigned_integer("rid");
       if (!rid) return fail(rid.error());
       auto key = args.string("key");
       if (!key) return fail(key.error());
       auto value = args.value("value");
       if (!value) return fail(value.error());
       return Body([&app, rid = *rid, key = *key, value = std::move(*value)] {
         return done(app.stores->set(rid, key, value));
       });
     }},
    {"plugin:store|delete", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto rid = args.unsigned_integer("rid");
       if (!rid) return fail(rid.error());
       auto key = args.string("key");
       if (!key) return fail(key.error());
       return Body([&app, rid = *rid, key = *key]() -> Result<Json> {
         // The boolean from erase is the answer; an error from it is the reply's error.
         auto existed = app.stores->erase(rid, key);
         if (!existed) return fail(existed.error());
         return Json(*existed);
       });
     }},
    {"plugin:store|save", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto rid = args.unsigned_integer("rid");
       if (!rid) return fail(rid.error());
       return Body([&app, rid = *rid] { return done(app.stores->save(rid)); });
     }},
    {"plugin:os|locale", Mode::Inline,
     [](App& app, const Args&) -> Result<Body> {
       return Body([&app]() -> Result<Json> {
         auto locale = app.platform.locale();
         // An unknown locale is not an error: the reply is a successful JSON null.
         if (!locale) return nullptr;
         return Json(*locale);
       });
     }},
    {"plugin:app|version", Mode::Inline,
     [](App&, const Args&) -> Result<Body> {
       return Body([]() -> Result<Json> { return Json(build::kAppVersion); });
     }},
    {"plugin:opener|open_url", Mode::Inline,
     [](App& app, const Args& args) -> Result<Body> {
       auto url = args.string("url");
       if (!url) return fail(url.error());
       // Any non-null "with" value is refused; an absent or null one passes.
       if (auto with = args.value("with"); with && !with->is_null())
         return fail(args.error("with", "opening with a chosen program is not allowed"));
       // The URL is judged before the Body is made, so a refused URL never reaches the platform.
       if (auto allowed = check_opener_url(*url); !allowed) return fail(allowed.error());
       return Body([&app, url = *url] { return done(app.platform.open_url(url)); });
     }},
}};

}  // namespace

// The span covers the static array, so it stays valid for the program's life.
std::span<const Command> facility_commands() { return kRows; }

}  // namespace wendmoor::commands
