/*
 * Watches one folder through GIO's directory monitor and turns each burst of events into a single
 * call of the callback. watch connects on_event to the monitor with the Impl as data, or returns
 * null when no monitor can be made. Each relevant event restarts a 150 ms timeout, and on_settled
 * runs the callback only when it fires. The destructor removes a pending timeout and the handler
 * before dropping the monitor.
 */
#include "system/folder_monitor.h"

#include <gio/gio.h>

#include <string>

namespace wendmoor {
namespace {

// Long enough to take a sync engine's write and rename as one change.
constexpr guint kSettleMs = 150;

bool worth_a_look(GFile* file) {
  if (file == nullptr) return false;
  char* base = g_file_get_basename(file);
  // Names beginning with '.' or '~' are skipped; a null file or basename also counts as not worth
  // a look.
  const bool worth = base != nullptr && base[0] != '.' && base[0] != '~';
  g_free(base);
  return worth;
}

}  // namespace

struct FolderMonitor::Impl {
  std::filesystem::path folder;
  std::function<void()> changed;
  GFileMonitor* monitor = nullptr;
  guint settle = 0;

  static void on_event(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT) return;
    // A move carries both names and counts if either qualifies, for example ".tmp1" renamed to
    // "notes.json".
    if (!worth_a_look(file) && !worth_a_look(other)) return;
    // Events 100 ms apart keep postponing the call, which comes 150 ms after the last one.
    if (self->settle != 0) g_source_remove(self->settle);
    self->settle = g_timeout_add(kSettleMs, &Impl::on_settled, self);
  }

  static gboolean on_settled(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // Cleared first so the destructor never removes a source that has already finished.
    self->settle = 0;
    self->changed();
    return G_SOURCE_REMOVE;
  }
};

std::unique_ptr<FolderMonitor> FolderMonitor::watch(const std::filesystem::path& folder, std::function<void()> changed) {
  auto impl = std::make_unique<Impl>();
  impl->folder = folder;
  impl->changed = std::move(changed);
  GFile* file = g_file_new_for_path(folder.c_str());
  GError* error = nullptr;
  // WATCH_MOVES reports a rename as one move event with the other file, instead of a delete and a
  // create.
  impl->monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  g_object_unref(file);
  if (impl->monitor == nullptr) {
    g_clear_error(&error);
    return nullptr;
  }
  g_signal_connect(impl->monitor, "changed", G_CALLBACK(&Impl::on_event), impl.get());
  return std::unique_ptr<FolderMonitor>(new FolderMonitor(std::move(impl)));
}

FolderMonitor::FolderMonitor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FolderMonitor::~FolderMonitor() {
  if (impl_->settle != 0) g_source_remove(impl_->settle);
  g_file_monitor_cancel(impl_->monitor);
  g_signal_handlers_disconnect_by_data(impl_->monitor, impl_.get());
  g_object_unref(impl_->monitor);
}

const std::filesystem::path& FolderMonitor::folder() const { return impl_->folder; }

}  // namespace wendmoor
