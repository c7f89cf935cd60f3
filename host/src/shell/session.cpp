#include "shell/session.h"

#include "generated/build_settings.h"
#include "shell/lifecycle.h"
#include "shell/notifications.h"

namespace wendmoor::shell {
namespace {

constexpr const char* kInhibitReason = "Saving your changes";

// The session is about to end: the page writes what it holds now, while the
// session manager is asked to wait for it.
void on_query_end(GtkApplication*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->view == nullptr || shell->loop_ended) return;
  hold_session(shell);
  flush_page(shell, [](Shell* self, bool) { release_session(self); });
}

void inhibit(Shell* shell) {
  GtkWindow* window = shell->window != nullptr ? GTK_WINDOW(shell->window) : nullptr;
  shell->session_cookie = gtk_application_inhibit(
      shell->session, window, static_cast<GtkApplicationInhibitFlags>(GTK_APPLICATION_INHIBIT_LOGOUT), kInhibitReason);
}

}  // namespace

void join_session(Shell* shell) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<Shell*>(data);
        if (self->loop_ended || self->session != nullptr) return G_SOURCE_REMOVE;
        // Only for the session: one window per profile is ours to keep
        // (the single-instance socket), not the bus's.
        GtkApplication* application = gtk_application_new(build::kAppId, G_APPLICATION_NON_UNIQUE);
        g_object_set(application, "register-session", TRUE, nullptr);
        GError* error = nullptr;
        if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
          g_clear_error(&error);
          g_object_unref(application);
          return G_SOURCE_REMOVE;
        }
        g_signal_connect(application, "query-end", G_CALLBACK(on_query_end), self);
        self->session = application;
        install_notification_actions(self);
        // A quit that began before this holds already.
        if (self->session_holds > 0) inhibit(self);
        return G_SOURCE_REMOVE;
      },
      shell);
}

void hold_session(Shell* shell) {
  if (shell->session_holds++ > 0 || shell->session == nullptr) return;
  inhibit(shell);
}

void release_session(Shell* shell) {
  if (shell->session_holds == 0 || --shell->session_holds > 0) return;
  if (shell->session != nullptr && shell->session_cookie != 0) gtk_application_uninhibit(shell->session, shell->session_cookie);
  shell->session_cookie = 0;
}

}  // namespace wendmoor::shell
