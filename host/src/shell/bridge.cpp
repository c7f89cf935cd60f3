#include "shell/bridge.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "diagnostics/crash_hook.h"
#include "shell/bench_marks.h"
#include "shell/bridge_script.h"
#include "shell/scheme.h"

namespace wendmoor::shell {
namespace {

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

// The answer's text, made on whichever thread has the outcome: serialising a
// loaded document takes long too.
struct ReplyText {
  bool ok;
  std::string text;
};

ReplyText reply_text(const Result<Json>& outcome) {
  if (!outcome) return {false, outcome.error()};
  return {true, answer_text(*outcome)};
}

void deliver(PendingReply pending, const ReplyText& answer) {
  if (answer.ok) {
    JSCValue* value = jsc_value_new_string(pending.context, answer.text.c_str());
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending.reply, answer.text.c_str());
  }
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

// On the command thread: parses the message, then runs the command there or
// hands it to the main loop. Every reply is delivered on the main loop.
// The parts of a long document that came ahead of its message; only the
// command thread touches them.
struct DocumentParts {
  std::string id;
  std::string text;
};

DocumentParts& document_parts() {
  static DocumentParts parts;
  return parts;
}

void handle_message(Shell* shell, PendingReply pending, std::string text) {
  auto malformed = [pending] { post_to_main([pending] { deliver(pending, {false, "malformed command message"}); }); };
  const auto feed = text.find('\n');
  if (text.starts_with('+')) {
    if (feed == std::string::npos) return malformed();
    DocumentParts& parts = document_parts();
    const std::string id = text.substr(1, feed - 1);
    if (parts.id != id) {
      parts.id = id;
      parts.text.clear();
    }
    parts.text.append(text, feed + 1);
    post_to_main([pending] { deliver(pending, {true, "null"}); });
    return;
  }
  // A serialised document may follow the message after its first line feed
  // (the message itself holds none): it becomes the argument `documentText`
  // without a second round of escaping.
  std::optional<std::string> document_text;
  if (feed != std::string::npos) {
    document_text = text.substr(feed + 1);
    text.resize(feed);
  }
  auto message = parse_json(text);
  if (!message || !message->is_object() || !message->contains("name") || !(*message)["name"].is_string() ||
      (document_text && message->contains("args") &&
       (!(*message)["args"].is_object() || (*message)["args"].contains("documentText")))) {
    return malformed();
  }
  if (auto named = message->find("parts"); named != message->end()) {
    DocumentParts& parts = document_parts();
    if (!document_text || !named->is_string() || parts.id.empty() || named->get<std::string>() != parts.id)
      return malformed();
    document_text = std::move(parts.text) + *document_text;
    parts = {};
  }
  const std::string name = (*message)["name"].get<std::string>();
  auto found = message->find("args");
  Json arguments = found != message->end() ? std::move(*found) : Json::object();
  if (document_text) arguments["documentText"] = std::move(*document_text);
  auto args = std::make_shared<const Json>(std::move(arguments));
  bench_mark("command:" + name);

  commands::Reply answer = [pending, shell, name](Result<Json> outcome) {
    auto reply = std::make_shared<const ReplyText>(reply_text(outcome));
    post_to_main([pending, shell, name, reply] {
      // A restart replaces the process: its call stays unanswered, as promised.
      if (shell->restart_requested) return;
      deliver(pending, *reply);
      bench_mark("replied:" + name);
    });
  };
  auto run = [shell, name, args, answer] {
    if (!shell->dispatcher->dispatch(name, *args, answer)) answer(fail(commands::refused_message(name)));
  };
  // Data-file commands run here on the command thread; every other command
  // may show a dialog, open a link or restart, and goes back to the main
  // loop, still in the order the messages came.
  const commands::Command* row = commands::find_command(name);
  if (row != nullptr && row->mode == commands::Mode::DataFile) run();
  else post_to_main(run);
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  bench_mark("message");
  // Only the interface document itself may call commands.
  if (shell->view == nullptr || !same_origin(webkit_web_view_get_uri(shell->view))) {
    webkit_script_message_reply_return_error_message(reply, "command refused: unknown origin");
    return TRUE;
  }
  gchar* raw = jsc_value_to_string(value);
  std::string text = raw != nullptr ? raw : "";
  g_free(raw);
  PendingReply pending{webkit_script_message_reply_ref(reply),
                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  shell->commands.push([shell, pending, text = std::move(text)]() mutable {
    handle_message(shell, pending, std::move(text));
  });
  bench_mark("message-queued");
  return TRUE;
}

}  // namespace

std::unique_ptr<commands::Dispatcher> window_dispatcher(App& app) {
  return std::make_unique<commands::Dispatcher>(app, [](commands::Task task, commands::Reply reply) {
    std::thread([task = std::move(task), reply = std::move(reply)]() mutable {
      diagnostics::use_alternate_signal_stack();
      auto outcome = std::make_shared<Result<Json>>(task());
      post_to_main([reply = std::move(reply), outcome] { reply(*outcome); });
    }).detach();
  });
}

WebKitUserContentManager* create_bridge(Shell* shell) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const gchar* allow[] = {"app://main/*", nullptr};
  WebKitUserScript* bridge = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "wendmoor", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::wendmoor", G_CALLBACK(on_script_message), shell);
  install_bench_marks(content);
  return content;
}

}  // namespace wendmoor::shell
