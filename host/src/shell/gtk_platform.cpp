/*
 * Implements the GTK side of the platform interface: user folders, locale, opening links,
 * notifications, restart and file dialogs. A dialog request builds a shared PendingDialog, posts
 * the dialog's creation to the GTK main loop, and blocks on the promise's future until either the
 * response handler or close_dialogs settles it. Because the caller blocks while the main loop
 * shows and answers the dialog, run_dialog must be called from a thread other than the GTK main
 * thread. Each shown dialog sits in open_ under mutex_ and keeps itself alive through its self
 * pointer until one of those two paths removes and releases it.
 */
#include "shell/gtk_platform.h"

#include <future>

#include "system/user_dirs.h"

namespace wendmoor::shell {

// GLib carries only a raw pointer, so the task is moved to the heap. The destroy notify deletes it
// when the idle source goes away, which happens after its single run because the callback returns
// G_SOURCE_REMOVE.
void post_to_main(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

struct GtkPlatform::PendingDialog {
  GtkFileChooserNative* dialog = nullptr;
  std::promise<DialogChoice> answer;
  // Both the response handler and close_dialogs may settle the same dialog, and setting a
  // std::promise twice throws, so settle acts only the first time.
  bool settled = false;
  GtkPlatform* owner = nullptr;
  std::shared_ptr<PendingDialog> self;  // keeps it alive until the response

  void settle(DialogChoice choice) {
    if (settled) return;
    settled = true;
    answer.set_value(std::move(choice));
  }
};

Result<std::filesystem::path> GtkPlatform::config_dir() { return user_config_dir(); }
Result<std::filesystem::path> GtkPlatform::data_dir() { return user_data_dir(); }
Result<std::filesystem::path> GtkPlatform::log_dir() { return user_log_dir(); }

// Walks GLib's language names in order of preference and returns the first one that
// normalize_locale accepts, or nullopt when none is accepted.
std::optional<std::string> GtkPlatform::locale() {
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    if (auto normalized = normalize_locale(*name)) return normalized;
  }
  return std::nullopt;
}

Result<void> GtkPlatform::open_url(const std::string& url) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(window_, url.c_str(), GDK_CURRENT_TIME, &error)) {
    // The message is copied before g_clear_error frees the GError that owns it.
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return fail("failed to open url: " + message);
  }
  return {};
}

DialogChoice GtkPlatform::pick_folder() {
  return run_dialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
}

DialogChoice GtkPlatform::open_file(const FileFilter& filter) {
  return run_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, &filter, nullptr);
}

DialogChoice GtkPlatform::save_file(const FileFilter& filter, const std::string& suggested_name) {
  return run_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, &filter, &suggested_name);
}

DialogChoice GtkPlatform::run_dialog(GtkFileChooserAction action, const FileFilter* filter,
                                     const std::string* name) {
  auto pending = std::make_shared<PendingDialog>();
  pending->owner = this;
  auto answer = pending->answer.get_future();
  // Copies go into the task so that it holds no pointers to the caller's arguments; has_filter
  // keeps "no filter" distinct from a default FileFilter.
  FileFilter filter_copy = filter != nullptr ? *filter : FileFilter{};
  std::string name_copy = name != nullptr ? *name : std::string();
  const bool has_filter = filter != nullptr;

  post_to_main([this, pending, action, filter_copy, name_copy, has_filter] {
    const char* accept = action == GTK_FILE_CHOOSER_ACTION_SAVE ? "_Save"
                         : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select"
                                                                            : "_Open";
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(nullptr, window_, action, accept, "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (has_filter) {
      GtkFileFilter* file_filter = gtk_file_filter_new();
      gtk_file_filter_set_name(file_filter, filter_copy.name.c_str());
      // The filter has a single pattern built from the extension, so an extension of "json" gives
      // "*.json".
      gtk_file_filter_add_pattern(file_filter, ("*." + filter_copy.extension).c_str());
      gtk_file_chooser_add_filter(chooser, file_filter);
    }
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!name_copy.empty()) gtk_file_chooser_set_current_name(chooser, name_copy.c_str());
    }
    // dialog and self are set, and the entry is registered, before the handler is connected and
    // the dialog shown, so close_dialogs can cancel it from that point on.
    pending->dialog = dialog;
    pending->self = pending;
    {
      std::lock_guard guard(mutex_);
      open_.insert(pending);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       auto* p = static_cast<PendingDialog*>(data);
                       DialogChoice choice = DialogChoice::cancelled();
                       // Any response other than accept, or an accept with no file, stays
                       // cancelled; a file without a local path is reported by its URI.
                       if (response == GTK_RESPONSE_ACCEPT) {
                         GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d));
                         if (file != nullptr) {
                           if (gchar* path = g_file_get_path(file); path != nullptr) {
                             choice = DialogChoice::local(path);
                             g_free(path);
                           } else {
                             gchar* uri = g_file_get_uri(file);
                             choice = DialogChoice::non_local(uri != nullptr ? uri : "");
                             g_free(uri);
                           }
                           g_object_unref(file);
                         }
                       }
                       p->settle(std::move(choice));
                       // keep holds a reference so that erasing the entry and resetting self do
                       // not destroy p while the handler is still running; p is freed when keep
                       // goes out of scope.
                       auto keep = p->self;
                       {
                         std::lock_guard guard(p->owner->mutex_);
                         p->owner->open_.erase(keep);
                       }
                       p->self.reset();
                       // Drops the reference returned by gtk_file_chooser_native_new.
                       g_object_unref(d);
                     }),
                     pending.get());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // Blocks until the dialog is settled by the response handler or by close_dialogs.
  return answer.get();
}

void GtkPlatform::close_dialogs() {
  std::set<std::shared_ptr<PendingDialog>> open;
  {
    std::lock_guard guard(mutex_);
    // The set is swapped out under the lock, and the dialogs are handled after the lock is
    // released.
    open.swap(open_);
  }
  for (const auto& pending : open) {
    // Hiding emits no response, so the command is settled here.
    pending->settle(DialogChoice::cancelled());
    if (pending->dialog != nullptr) {
      // Disconnecting first means the response handler can no longer reach a pending entry that is
      // about to be released.
      g_signal_handlers_disconnect_matched(pending->dialog, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                           pending.get());
      gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->dialog));
      g_object_unref(pending->dialog);
    }
    pending->self.reset();
  }
}

void GtkPlatform::request_restart() { on_restart_(); }

}  // namespace wendmoor::shell

namespace wendmoor::shell {

// Fails with a user-facing message when no notifier has been set.
Result<void> GtkPlatform::send_notification(const DesktopNotification& notification) {
  if (!notifier_) return fail("Notifications are not available in this session.");
  return notifier_(notification);
}

}  // namespace wendmoor::shell
