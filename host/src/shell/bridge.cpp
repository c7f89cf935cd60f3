#include "shell/bridge.h"

#include <malloc.h>

#include <memory>
#include <string>
#include <thread>

#include "commands/wire.h"
#include "diagnostics/crash_hook.h"
#include "generated/bridge_script.h"
#include "shell/bench_marks.h"
#include "shell/folder_watch.h"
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
    // The page script reads the code and the exact text back out.
    webkit_script_message_reply_return_error_message(pending.reply, commands::wire_error(answer.text).c_str());
  }
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

// On the command thread: reads the message, then runs the command where its
// row says. Every reply is delivered on the main loop.
void handle_message(Shell* shell, PendingReply pending, std::string text) {
  auto taken = shell->wire.take(std::move(text));
  if (!taken) {
    post_to_main([pending, error = std::move(taken).error()] { deliver(pending, {false, error}); });
    return;
  }
  if (!*taken) {
    post_to_main([pending] { deliver(pending, {true, "null"}); });
    return;
  }
  commands::WireCall call = std::move(**taken);
  bench_mark("command:" + call.name);
  commands::Reply answer = [pending, shell, name = call.name](Result<Json> outcome) {
    auto reply = std::make_shared<ReplyText>(reply_text(outcome));
    post_to_main([pending, shell, name, reply, ok = outcome.has_value()] {
      // A restart replaces the process: its call stays unanswered, as promised.
      if (shell->restart_requested) return;
      if (ok) follow_data_folder(shell, name);
      if (reply->ok && reply->text.size() > commands::ReplyParts::kPartBytes)
        reply->text = *shell->reply_parts.offer(std::move(reply->text));
      deliver(pending, *reply);
      bench_mark("replied:" + name);
      if (name == "save_primary_document") malloc_trim(0);
    });
  };
  if (!shell->dispatcher->dispatch(call.name, call.args, answer)) answer(fail(commands::refused_message(call.name)));
}

// Queued behind the old page's messages and ahead of the new page's: a save
// the old page left half sent is never joined to a new one.
void drop_parts(Shell* shell) {
  shell->commands.push([shell] { shell->wire.drop_parts(); });
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  bench_mark("message");
  // Only the interface document itself may call commands.
  if (shell->view == nullptr || !same_origin(webkit_web_view_get_uri(shell->view))) {
    webkit_script_message_reply_return_error_message(reply,
                                                     commands::wire_error("command refused: unknown origin").c_str());
    return TRUE;
  }
  gchar* raw = jsc_value_to_string(value);
  std::string text = raw != nullptr ? raw : "";
  g_free(raw);
  PendingReply pending{webkit_script_message_reply_ref(reply),
                       JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  // A part of a long answer is handed out here: it is ready, and waiting
  // behind the commands would only hold the page back.
  if (text.starts_with('-')) {
    auto part = shell->reply_parts.take(text);
    deliver(pending, part ? ReplyText{true, std::move(*part)} : ReplyText{false, part.error()});
    // The allocator keeps the freed copies of a document for reuse; a window
    // that loaded ten years would hold tens of MB it no longer needs.
    if (part && shell->reply_parts.answers_held() == 0) malloc_trim(0);
    return TRUE;
  }
  shell->commands.push([shell, pending, text = std::move(text)]() mutable {
    handle_message(shell, pending, std::move(text));
  });
  bench_mark("message-queued");
  return TRUE;
}

}  // namespace

std::unique_ptr<commands::Dispatcher> window_dispatcher(App& app) {
  commands::Executor executor;
  // The window dispatches on its command thread (see handle_message).
  executor.data = [](commands::Job job) { job(); };
  executor.ui = [](commands::Job job) { post_to_main(std::move(job)); };
  executor.task = [](commands::Task task, commands::Reply reply) {
    std::thread([task = std::move(task), reply = std::move(reply)]() mutable {
      diagnostics::use_alternate_signal_stack();
      auto outcome = std::make_shared<Result<Json>>(task());
      post_to_main([reply = std::move(reply), outcome] { reply(*outcome); });
    }).detach();
  };
  return std::make_unique<commands::Dispatcher>(app, std::move(executor));
}

void forget_page_on_reload(Shell* shell) {
  g_signal_connect(shell->view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event != WEBKIT_LOAD_STARTED) return;
                     drop_parts(static_cast<Shell*>(data));
                     static_cast<Shell*>(data)->reply_parts.drop();
                   }),
                   shell);
  g_signal_connect(shell->view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                     drop_parts(static_cast<Shell*>(data));
                     static_cast<Shell*>(data)->reply_parts.drop();
                   }),
                   shell);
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
