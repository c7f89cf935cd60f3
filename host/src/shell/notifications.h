#pragma once

#include "common/platform.h"
#include "shell/shell_state.h"

// Desktop notifications through the application's GApplication: GIO hands
// them to the session's notification service. A click on one brings the
// window to the front on the week it is about.
namespace wendmoor::shell {

// Adds the click action to the registered application; once, after it registered.
void install_notification_actions(Shell* shell);

[[nodiscard]] Result<void> send_desktop_notification(Shell* shell, const DesktopNotification& notification);

}  // namespace wendmoor::shell
