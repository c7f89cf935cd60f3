/*
 * Links desktop notifications to the week view. Each notification's default action is
 * "app.show-week", with the week's date as its string target. The action installed on the
 * session's GApplication brings the window forward and passes that date to the page. Without a
 * session, actions are not installed and sending fails.
 */
#include "shell/notifications.h"

#include "generated/build_settings.h"

namespace wendmoor::shell {
namespace {

constexpr const char* kShowWeekAction = "show-week";

// The page takes the date and shows its week; a page that is not ready
// simply stays where it is.
void show_week(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->window != nullptr) gtk_window_present(GTK_WINDOW(shell->window));
  if (shell->view == nullptr || parameter == nullptr) return;
  // The dictionary becomes the function's arguments, so the script reads the value as the variable
  // date.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "date", "s", g_variant_get_string(parameter, nullptr));
  webkit_web_view_call_async_javascript_function(
      shell->view, "if (typeof window.__wendmoorShowWeek === 'function') window.__wendmoorShowWeek(date);", -1,
      g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void install_notification_actions(Shell* shell) {
  if (shell->session == nullptr) return;
  // Takes a string parameter to match the "s" target set on each notification.
  GSimpleAction* action = g_simple_action_new(kShowWeekAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(show_week), shell);
  g_action_map_add_action(G_ACTION_MAP(shell->session), G_ACTION(action));
  g_object_unref(action);
}

Result<void> send_desktop_notification(Shell* shell, const DesktopNotification& notification) {
  if (shell->session == nullptr) return fail("Notifications are not available in this session.");
  GNotification* shown = g_notification_new(notification.title.c_str());
  g_notification_set_body(shown, notification.body.c_str());
  GIcon* icon = g_themed_icon_new(build::kAppId);
  g_notification_set_icon(shown, icon);
  g_object_unref(icon);
  std::string action = std::string("app.") + kShowWeekAction;
  g_notification_set_default_action_and_target(shown, action.c_str(), "s", notification.week_date.c_str());
  // GIO replaces an earlier notification that was sent with the same id.
  g_application_send_notification(G_APPLICATION(shell->session), notification.id.c_str(), shown);
  g_object_unref(shown);
  return {};
}

}  // namespace wendmoor::shell
