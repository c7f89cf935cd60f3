/*
 * Declares GtkPlatform, the platform for the GTK window, and post_to_main for handing work to the
 * GTK main loop. The window, the restart action and the notifier are all supplied from outside.
 * Dialogs and open_url use whatever window is set at the time they run, and that window is nullptr
 * until set_window is called.
 */
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "common/platform.h"

namespace wendmoor::shell {

// Runs `task` on the GTK main loop.
void post_to_main(std::function<void()> task);

class GtkPlatform : public Platform {
 public:
  // on_restart_ is invoked by request_restart and has no other caller here.
  explicit GtkPlatform(std::function<void()> on_restart) : on_restart_(std::move(on_restart)) {}

  void set_window(GtkWindow* window) { window_ = window; }

  Result<std::filesystem::path> config_dir() override;
  Result<std::filesystem::path> data_dir() override;
  Result<std::filesystem::path> log_dir() override;
  std::optional<std::string> locale() override;
  Result<void> open_url(const std::string& url) override;
  DialogChoice pick_folder() override;
  DialogChoice open_file(const FileFilter& filter) override;
  DialogChoice save_file(const FileFilter& filter, const std::string& suggested_name) override;
  void request_restart() override;
  Result<void> send_notification(const DesktopNotification& notification) override;
  void set_notifier(std::function<Result<void>(const DesktopNotification&)> notifier) { notifier_ = std::move(notifier); }

  // Hides every open dialog and settles it as cancelled: a modal dialog would
  // otherwise swallow the window's close request.
  void close_dialogs();

 private:
  struct PendingDialog;
  DialogChoice run_dialog(GtkFileChooserAction action, const FileFilter* filter, const std::string* name);

  std::function<void()> on_restart_;
  std::function<Result<void>(const DesktopNotification&)> notifier_;
  GtkWindow* window_ = nullptr;
  std::mutex mutex_;
  // Holds the dialogs that are shown and not yet answered. Both close_dialogs and the response
  // handler edit it, which is why it is guarded by mutex_.
  std::set<std::shared_ptr<PendingDialog>> open_;
};

}  // namespace wendmoor::shell
