#include "shell/shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <variant>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"
#include "app/app.h"
#include "common/embedded_files.h"
#include "common/single_instance.h"
#include "common/user_dirs.h"
#include "diagnostics/diagnostics.h"
#include "generated/build_settings.h"
#include "shell/bench_marks.h"
#include "shell/bridge_script.h"
#include "shell/command_queue.h"
#include "shell/gtk_platform.h"
#include "shell/identity.h"

namespace wendmoor::shell {
namespace {

constexpr const char* kOrigin = "app://main";
constexpr const char* kStartPage = "app://main/index.html";
constexpr int kExitFlushTimeoutMs = 3000;

// What the shell needs to serve the interface, built once before the window.
struct ShellContext {
  std::string csp;
  std::size_t file_count = 0;
};

struct Shell {
  explicit Shell(bool automation_) : automation(automation_) {}

  bool automation;
  GtkPlatform platform{[this] { restart_requested = true; quit_now(); }};
  std::unique_ptr<App> app;
  std::unique_ptr<commands::Dispatcher> dispatcher;
  ShellContext context;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool quitting = false;
  bool loop_ended = false;
  bool restart_requested = false;
  std::optional<InstanceClaim> instance;  // this process's hold on the profile
  // Last member: it finishes its jobs before the dispatcher and the app go.
  CommandQueue commands;

  void quit_now() {
    if (loop_ended) return;
    loop_ended = true;
    platform.close_dialogs();
    gtk_main_quit();
  }

  // Asks the interface to write its pending change, then ends the loop; a
  // change made just before closing is on disk after the close.
  void begin_quit() {
    if (quitting) return;
    quitting = true;
    platform.close_dialogs();
    if (view == nullptr) {
      quit_now();
      return;
    }
    g_timeout_add(
        kExitFlushTimeoutMs,
        [](gpointer data) -> gboolean {
          static_cast<Shell*>(data)->quit_now();
          return G_SOURCE_REMOVE;
        },
        this);
    webkit_web_view_call_async_javascript_function(
        view,
        "if (typeof window.__wendmoorBeforeExit === 'function') { await window.__wendmoorBeforeExit(); } "
        "return true;",
        -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value != nullptr) g_object_unref(value);
          g_clear_error(&error);
          static_cast<Shell*>(data)->quit_now();
        },
        this);
  }
};

bool same_origin(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view text(uri);
  return text.starts_with(std::string(kOrigin) + "/") || text == kOrigin;
}

// --- app:// scheme -----------------------------------------------------------

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!same_origin(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown origin");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = resolve_asset(embedded_files(), path != nullptr ? path : "/");
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize length = asset->body.size();
  GBytes* bytes = g_bytes_new(asset->body.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set WebKit takes the MIME type from them: repeat it, bare.
  soup_message_headers_append(headers, "Content-Type", asset->mime_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", shell->context.csp.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// --- bridge ------------------------------------------------------------------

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
  return {true, outcome->dump(-1, ' ', false, Json::error_handler_t::replace)};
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
void handle_message(Shell* shell, PendingReply pending, const std::string& text) {
  auto message = parse_json(text);
  if (!message || !message->is_object() || !message->contains("name") || !(*message)["name"].is_string()) {
    post_to_main([pending] { deliver(pending, {false, "malformed command message"}); });
    return;
  }
  const std::string name = (*message)["name"].get<std::string>();
  auto found = message->find("args");
  auto args = std::make_shared<const Json>(found != message->end() ? std::move(*found) : Json::object());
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
  shell->commands.push([shell, pending, text = std::move(text)] { handle_message(shell, pending, text); });
  bench_mark("message-queued");
  return TRUE;
}

// --- window ------------------------------------------------------------------

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && same_origin(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    // The window shows only the embedded interface; links leave through the opener command.
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return GTK_WIDGET(static_cast<Shell*>(data)->view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, build::kProductName);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

// Builds the context on its own thread with an 8 MiB stack, away from the
// main thread's stack; a failure ends the process with status 101.
ShellContext build_context() {
  struct Job {
    ShellContext context;
    std::string error;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8u * 1024u * 1024u);
  pthread_t thread;
  auto work = [](void* data) -> void* {
    auto* j = static_cast<Job*>(data);
    try {
      j->context.csp = content_security_policy();
      j->context.file_count = embedded_files().size();
      if (!resolve_asset(embedded_files(), "index.html")) j->error = "the embedded interface has no index.html";
    } catch (const std::exception& e) {
      j->error = e.what();
    }
    return nullptr;
  };
  if (pthread_create(&thread, &attributes, work, &job) != 0) job.error = "cannot start the context thread";
  else pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (!job.error.empty()) {
    std::cerr << "wendmoor: failed to build the application context: " << job.error << std::endl;
    std::exit(101);
  }
  return job.context;
}

// WebKit's helper processes of a previous image of this process are our
// children after a restart; wait for them so none is left a zombie.
void reap_inherited_children() {
  const char* list = std::getenv("WENDMOOR_REAP_PIDS");
  if (list == nullptr || *list == '\0') return;
  std::vector<pid_t> pids;
  for (const char* p = list; *p != '\0';) {
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p) break;
    if (pid > 0) pids.push_back(static_cast<pid_t>(pid));
    p = *end == ',' ? end + 1 : end;
  }
  unsetenv("WENDMOOR_REAP_PIDS");
  if (pids.empty()) return;
  std::thread([pids] {
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }).detach();
}

std::string child_pids() {
  std::string out;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) out += (out.empty() ? "" : ",") + name;
  }
  return out;
}

[[noreturn]] void restart_process(char** argv) {
  setenv("WENDMOOR_REAP_PIDS", child_pids().c_str(), 1);
  execv("/proc/self/exe", argv);
  std::cerr << "wendmoor: restart failed: " << std::strerror(errno) << std::endl;
  std::exit(1);
}

}  // namespace

int run(int argc, char** argv) {
  bench_mark("main");
  bool automation = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) automation = true;

  reap_inherited_children();
  // Before anything else touches the profile: a second start must not count
  // an incident in the run marker or open a second writer.
  std::optional<InstanceClaim> instance;
  if (auto config = user_config_dir()) {
    auto claimed = InstanceClaim::claim(*config);
    if (std::holds_alternative<InstanceClaim::Forwarded>(claimed)) return 0;
    if (auto* held = std::get_if<InstanceClaim>(&claimed)) instance.emplace(std::move(*held));
  }
  start_gtk(&argc, &argv);

  auto shell = std::make_unique<Shell>(automation);
  if (instance) shell->instance.emplace(std::move(*instance));
  shell->context = build_context();
  // Taken over at once, so a quit request during start-up still ends with a
  // clean exit once the loop runs.
  for (int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          static_cast<Shell*>(data)->begin_quit();
          return G_SOURCE_CONTINUE;
        },
        shell.get());
  }

  // Start-up hook: diagnostics before the window shows the interface.
  auto app = start_app(shell->platform);
  if (!app) {
    std::cerr << "wendmoor: start-up failed: " << app.error() << std::endl;
    return 1;
  }
  shell->app = std::move(*app);
  shell->dispatcher = std::make_unique<commands::Dispatcher>(*shell->app, [](commands::Task task, commands::Reply reply) {
    std::thread([task = std::move(task), reply = std::move(reply)]() mutable {
      diagnostics::use_alternate_signal_stack();
      auto outcome = std::make_shared<Result<Json>>(task());
      post_to_main([reply = std::move(reply), outcome] { reply(*outcome); });
    }).detach();
  });

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "app", serve_scheme, shell.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  if (auto locale = shell->platform.locale()) {
    const gchar* languages[] = {locale->c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
  }
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), shell.get());
  }

  // Starting the engine's JavaScript runtime in this process installs its
  // SIGSEGV and SIGBUS handlers over ours, without an alternate stack: a stack
  // overflow would then end the process without its crash line. Those
  // handlers recover faults of the runtime's JIT and WebAssembly code; this
  // process runs neither (web content has its own process), so every such
  // fault here is a crash. The runtime is started now, once, and ours goes
  // back on top.
  g_object_unref(jsc_context_new());
  diagnostics::reassert_crash_hook();

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const gchar* allow[] = {"app://main/*", nullptr};
  WebKitUserScript* bridge = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "wendmoor", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::wendmoor", G_CALLBACK(on_script_message),
                   shell.get());
  install_bench_marks(content);

  shell->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                             content, "is-controlled-by-automation", automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(shell->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  g_signal_connect(shell->view, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                                               WebKitHitTestResult*, gpointer) -> gboolean {
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(shell->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(shell->view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
                     webkit_web_view_reload(view);
                   }),
                   nullptr);

  shell->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell->window);
  gtk_widget_set_name(shell->window, "main");
  gtk_window_set_title(window, build::kProductName);
  gtk_window_set_default_size(window, 1280, 860);
  GdkGeometry geometry{};
  geometry.min_width = 1180;
  geometry.min_height = 760;
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell->view));
  shell->platform.set_window(window);
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<Shell*>(data)->begin_quit();
                     return TRUE;
                   }),
                   shell.get());

  if (shell->instance) {
    g_unix_fd_add(
        shell->instance->fd(), G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
          auto* self = static_cast<Shell*>(data);
          if (self->instance->answer_one() && self->window != nullptr)
            gtk_window_present_with_time(GTK_WINDOW(self->window), GDK_CURRENT_TIME);
          return G_SOURCE_CONTINUE;
        },
        shell.get());
  }

  webkit_web_view_load_uri(shell->view, kStartPage);
  gtk_widget_show_all(shell->window);
  gtk_main();
  // A write in progress completes before the process exits or is replaced.
  shell->commands.finish();

  // The final exit event of the loop.
  diagnostics::mark_clean_exit(*shell->app);
  const bool restart = shell->restart_requested;
  gtk_widget_destroy(shell->window);
  g_object_unref(content);
  g_object_unref(context);
  if (restart) restart_process(argv);
  return 0;
}

}  // namespace wendmoor::shell
