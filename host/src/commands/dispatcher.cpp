/*
 * Finds rows in the command table and turns a named call into a Prepared one, then hands its Body
 * to the Executor function that its Mode picks. prepare does all argument checking without an App.
 * run binds the App and passes the reply along, and dispatch joins the two for the window.
 */
#include "commands/dispatcher.h"

#include <algorithm>

namespace wendmoor::commands {

std::span<const std::string_view> allowed_commands() {
  // Built once, on the first call, from the table's names in table order; the views point into the
  // table's rows.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const Command& row : command_table()) all.push_back(row.name);
    return all;
  }();
  return names;
}

const Command* find_command(std::string_view name) {
  // A linear scan; with a repeated name, the first row wins.
  for (const Command& row : command_table())
    if (row.name == name) return &row;
  return nullptr;
}

std::string refused_message(std::string_view name) {
  return "command " + std::string(name) + " not allowed";
}

std::expected<Prepared, Declined> prepare(std::string_view name, const Json& arguments, Caller caller) {
  const Command* row = find_command(name);
  if (row == nullptr) return std::unexpected(Declined{Declined::Reason::Unknown, refused_message(name)});
  // Checked before the arguments, so a window-only row refuses a command-line caller even when its
  // arguments are bad.
  if (caller == Caller::CommandLine && !row->command_line)
    return std::unexpected(Declined{Declined::Reason::NotForCaller,
                                    "command " + std::string(name) + " needs the desktop window"});
  if (!arguments.is_null() && !arguments.is_object())
    return std::unexpected(Declined{Declined::Reason::Arguments, "invalid args for command `" +
                                                                     std::string(row->name) + "`: expected an object"});
  const Json empty = Json::object();
  // Null arguments are read as {}, so a call with no arguments reaches the decoder, which then
  // refuses it only if it needs one.
  Args args(row->name, arguments.is_null() ? empty : arguments);
  auto body = row->decode(args);
  if (!body) return std::unexpected(Declined{Declined::Reason::Arguments, std::move(body).error()});
  return Prepared{row, std::move(*body)};
}

Executor inline_executor(TaskRunner task) {
  auto here = [](Job job) { job(); };
  return Executor{here, here, std::move(task)};
}

void Dispatcher::run(Prepared call, Reply reply) const {
  switch (call.command->mode) {
    case Mode::Dialog:
      // The App is captured by reference, so it must outlive every job still queued; for dialog
      // rows the TaskRunner, not the job, calls reply.
      executor_.task([body = std::move(call.body), &app = app_] { return body(app); }, std::move(reply));
      return;
    case Mode::DataFile:
      executor_.data([body = std::move(call.body), &app = app_, reply = std::move(reply)] { reply(body(app)); });
      return;
    case Mode::Inline:
      executor_.ui([body = std::move(call.body), &app = app_, reply = std::move(reply)] { reply(body(app)); });
      return;
  }
}

bool Dispatcher::dispatch(std::string_view name, const Json& arguments, Reply reply) const {
  auto call = prepare(name, arguments);
  if (!call) {
    // Only an unknown name is left to the caller; a refusal for arguments or caller becomes this
    // call's failed reply.
    if (call.error().reason == Declined::Reason::Unknown) return false;
    reply(fail(std::move(call.error().message)));
    return true;
  }
  run(std::move(*call), std::move(reply));
  return true;
}

}  // namespace wendmoor::commands
