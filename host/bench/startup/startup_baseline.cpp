// The floor for start-up: a bare GTK window with a web view that shows one
// small page from a custom scheme. It prints "first-script" with the
// monotonic clock when the page's first script runs; scripts/bench starts it
// alternately with the app and compares.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The script in the head posts "first-script" to the `bench` handler, so the mark is printed as
// soon as that script runs, before the body is parsed.
constexpr const char kPage[] = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Baseline</title>
<script>window.webkit.messageHandlers.bench.postMessage('first-script');</script>
</head><body><p>Baseline page</p></body></html>)HTML";

// Prints nanoseconds as seconds * 1000000000 + nanoseconds; 2 s and 500 ns gives 2000000500. The
// flush pushes the line out at once even when stdout is a pipe.
void print_mark(const char* name) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("bench-mark %s %lld\n", name,
              static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec));
  std::fflush(stdout);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  // sizeof kPage - 1 leaves out the terminating null. The page is static data, so no free function
  // is passed.
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

// The posted value, turned into a string, becomes the mark's name.
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_to_string(value);
  print_mark(text);
  g_free(text);
}

}  // namespace

int main(int argc, char** argv) {
  // Marked before gtk_init, so toolkit start-up counts towards the measured time.
  print_mark("main");
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bench");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The handler name must match `messageHandlers.bench` in the page, or the script's message has
  // nowhere to go.
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_message), nullptr);

  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://page/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(content);
  g_object_unref(context);
  return 0;
}
