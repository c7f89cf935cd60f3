/*
 * Looks once per process for a GPU render node under /dev/dri. When there is none, it switches the
 * engine to processor painting through an environment variable and the view's acceleration policy.
 */
#include "shell/painting.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace wendmoor::shell {
namespace {

bool gpu_render_node_present() {
  // The result is cached in a static. A missing /dev/dri gives false through the error code
  // instead of throwing.
  static const bool present = [] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
      if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
  }();
  return present;
}

}  // namespace

void prefer_processor_painting_without_gpu() {
  // A final argument of 0 keeps a value already present in the environment.
  if (!gpu_render_node_present()) setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

void paint_view_without_gpu(WebKitSettings* settings) {
  if (!gpu_render_node_present())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace wendmoor::shell
