#include "shell/bench_marks.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace wendmoor::shell {
namespace {

constexpr const char* kFirstScript =
    "window.webkit.messageHandlers.wendmoorBench.postMessage('first-script');";

// Mark names come from the page; keep them to one printable word.
std::string clean_name(std::string_view name) {
  std::string out;
  // Truncated to 64 bytes; each byte outside '!' to '~' becomes '_', so "load done" prints as
  // "load_done".
  for (char c : name.substr(0, 64)) out += (c > ' ' && c < 127) ? c : '_';
  return out;
}

}  // namespace

bool bench_enabled() {
  // Evaluated once on first call; later changes to the environment are ignored. Unset, empty or
  // "0" disables.
  static const bool enabled = [] {
    const char* value = std::getenv("WENDMOOR_BENCH");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
  }();
  return enabled;
}

void bench_mark(std::string_view name) {
  if (!bench_enabled()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Example: 2 s and 5 ns prints 2000000005.
  std::printf("bench-mark %s %lld\n", clean_name(name).c_str(),
              static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec));
  // Flushed so each line leaves the process at once instead of waiting in the stdout buffer.
  std::fflush(stdout);
}

void install_bench_marks(WebKitUserContentManager* content) {
  if (!bench_enabled()) return;
  webkit_user_content_manager_register_script_message_handler(content, "wendmoorBench");
  g_signal_connect(content, "script-message-received::wendmoorBench",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                     gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                     // A null conversion becomes an empty mark name.
                     bench_mark(text != nullptr ? text : "");
                     g_free(text);
                   }),
                   nullptr);
  const gchar* allow[] = {"app://main/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(kFirstScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager holds its own reference, so the local one is released.
  webkit_user_script_unref(script);
}

}  // namespace wendmoor::shell
