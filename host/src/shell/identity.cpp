#include "shell/identity.h"

#include <gtk/gtk.h>

#include "generated/build_settings.h"
#include "shell/icon_png.h"

namespace wendmoor::shell {
namespace {

void set_default_icon() {
  const auto png = icon_png();
  GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
  GdkPixbuf* large = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  if (large == nullptr) return;  // the window simply keeps the desktop's default icon
  // Window managers pick the size closest to what they draw; scaled-down copies
  // spare them from scaling a large picture for a title bar.
  GList* icons = g_list_append(nullptr, large);
  for (int size : {16, 24, 32, 48, 64, 128})
    icons = g_list_append(icons, gdk_pixbuf_scale_simple(large, size, size, GDK_INTERP_HYPER));
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace

void start_gtk(int* argc, char*** argv) {
  g_set_prgname(build::kAppId);
  g_set_application_name(build::kProductName);
  gtk_init(argc, argv);
  gdk_set_program_class(build::kAppId);
  set_default_icon();
}

}  // namespace wendmoor::shell
