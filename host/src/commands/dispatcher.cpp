#include "commands/dispatcher.h"

#include <algorithm>
#include <array>
#include <vector>

namespace wendmoor::commands {
namespace {

constexpr std::array<std::string_view, 26> kAllowed = {
    "acknowledge_diagnostic_incident",
    "cancel_data_directory_selection",
    "choose_json_document",
    "clear_diagnostic_logs",
    "delete_saved_data",
    "export_diagnostics",
    "export_json_document",
    "get_diagnostics_status",
    "load_primary_document",
    "move_data_directory",
    "record_diagnostic_event",
    "replace_primary_document",
    "restart_application",
    "save_png_file",
    "save_primary_document",
    "select_data_directory",
    "set_diagnostics_enabled",
    "use_existing_directory",
    "plugin:app|version",
    "plugin:os|locale",
    "plugin:store|load",
    "plugin:store|get",
    "plugin:store|set",
    "plugin:store|delete",
    "plugin:store|save",
    "plugin:opener|open_url",
};

const std::vector<const Command*>& table() {
  static const std::vector<const Command*> rows = [] {
    std::vector<const Command*> all;
    for (auto group : {storage_commands(), directory_commands(), diagnostics_commands(), facility_commands()})
      for (const Command& row : group) all.push_back(&row);
    return all;
  }();
  return rows;
}

}  // namespace

std::span<const std::string_view> allowed_commands() { return kAllowed; }

bool is_allowed(std::string_view name) { return std::ranges::find(kAllowed, name) != kAllowed.end(); }

const Command* find_command(std::string_view name) {
  for (const Command* row : table())
    if (row->name == name) return row;
  return nullptr;
}

std::string refused_message(std::string_view name) {
  return "command " + std::string(name) + " not allowed";
}

bool Dispatcher::dispatch(std::string_view name, const Json& arguments, Reply reply) {
  if (!is_allowed(name)) return false;
  const Command* row = find_command(name);
  if (row == nullptr) return false;

  const Json empty = Json::object();
  Args args(row->name, arguments.is_null() ? empty : arguments);
  if (!arguments.is_null() && !arguments.is_object()) {
    reply(fail("invalid args for command `" + std::string(row->name) + "`: expected an object"));
    return true;
  }
  auto body = row->prepare(app_, args);
  if (!body) {
    reply(fail(body.error()));
    return true;
  }
  if (row->mode == Mode::Dialog) {
    run_task_(std::move(*body), std::move(reply));
    return true;
  }
  reply((*body)());
  return true;
}

}  // namespace wendmoor::commands
