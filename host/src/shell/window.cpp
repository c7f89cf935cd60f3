/*
 * Builds the web context, the web view and the top-level window that shows the interface, and
 * connects their signals to the shared Shell. create_web_context runs first; create_window then
 * takes that context and the bridge's content manager and creates the view before the window,
 * because the window's container, the notifier and the script dialogs all need shell->view.
 * Navigation stays inside the view under on_decide_policy. Closing the window and the page's
 * window.close() both lead to Shell::begin_quit. When this process holds the profile, a watch on
 * the instance socket raises the window on every later start.
 */
#include "shell/notifications.h"
#include "shell/window.h"

#include <glib-unix.h>

#include <iostream>

#include "generated/build_settings.h"
#include "shell/painting.h"
#include "shell/scheme.h"
#include "shell/script_dialogs.h"

namespace wendmoor::shell {
namespace {

// Returning TRUE for navigation and new-window decisions makes WebKit take the answer given here;
// other decision types return FALSE and keep WebKit's own handling. A new-window request is always
// ignored, even for an address same_origin accepts, so the page never opens a second view.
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

// The automation session's "create-web-view" gets the one existing view rather than a new one, so
// the test driver works the same window a user sees.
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

// "is-controlled-by-automation" is set at construction from the --automation flag. Developer
// extras and back/forward gestures are turned off, while script access to the clipboard is turned
// on.
void create_view(Shell* shell, WebKitWebContext* context, WebKitUserContentManager* content) {
  shell->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                             content, "is-controlled-by-automation", shell->automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(shell->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  paint_view_without_gpu(settings);
  // Returning TRUE from "context-menu" suppresses the right-click menu entirely.
  g_signal_connect(shell->view, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                                               WebKitHitTestResult*, gpointer) -> gboolean {
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(shell->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(shell->view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
                     // While quitting there is nothing left to show; the
                     // pending exit call ends with an error and the quit goes on.
                     if (static_cast<Shell*>(data)->quitting) return;
                     std::cerr << "wendmoor: the page's process ended unexpectedly; reloading it" << std::endl;
                     // The page says so after the reload: a change made in the
                     // moment before may not have reached the disk.
                     webkit_web_view_load_uri(view, kReloadedPage);
                   }),
                   shell);
}

// Another start of this profile asked to be let in: it exits, we come forward.
void present_on_second_start(Shell* shell) {
  // Without an instance claim there is no socket to watch, and later starts of the profile are not
  // answered here.
  if (!shell->instance) return;
  // The watch stays for the life of the process (G_SOURCE_CONTINUE). Each readable event accepts
  // one connection, and the window is raised only when a complete "show" request arrived and the
  // window exists.
  g_unix_fd_add(
      shell->instance->fd(), G_IO_IN,
      [](gint, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<Shell*>(data);
        if (self->instance->answer_one() && self->window != nullptr)
          gtk_window_present_with_time(GTK_WINDOW(self->window), GDK_CURRENT_TIME);
        return G_SOURCE_CONTINUE;
      },
      shell);
}

}  // namespace

// The caller owns the returned context. The platform's locale becomes a one-entry, NULL-terminated
// language list; with no locale, WebKit keeps its default. Automation is allowed only with the
// flag.
WebKitWebContext* create_web_context(Shell* shell) {
  WebKitWebContext* context = webkit_web_context_new();
  register_app_scheme(context, shell);
  if (auto locale = shell->platform.locale()) {
    const gchar* languages[] = {locale->c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
  }
  if (shell->automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), shell);
  }
  return context;
}

void create_window(Shell* shell, WebKitWebContext* context, WebKitUserContentManager* content) {
  create_view(shell, context, content);
  shell->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell->window);
  gtk_widget_set_name(shell->window, "main");
  gtk_window_set_title(window, build::kProductName);
  // Opens at 1280×860; the geometry hint keeps it from being shrunk below 1180×760.
  gtk_window_set_default_size(window, 1280, 860);
  GdkGeometry geometry{};
  geometry.min_width = 1180;
  geometry.min_height = 760;
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell->view));
  shell->platform.set_window(window);
  shell->platform.set_notifier([shell](const DesktopNotification& n) { return send_desktop_notification(shell, n); });
  use_native_script_dialogs(shell->view, window);
  // Returning TRUE stops GTK from destroying the window itself; begin_quit decides when the loop
  // ends, and run destroys the window after the loop.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<Shell*>(data)->begin_quit(QuitFrom::Window);
                     return TRUE;
                   }),
                   shell);
  // The page's window.close(): its "Close without saving" after a failed save.
  g_signal_connect(shell->view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     static_cast<Shell*>(data)->begin_quit(QuitFrom::Window);
                   }),
                   shell);
  present_on_second_start(shell);
}

}  // namespace wendmoor::shell
