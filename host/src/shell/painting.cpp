#include "shell/painting.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace wendmoor::shell {
namespace {

bool gpu_render_node_present() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void prefer_processor_painting_without_gpu() {
  if (!gpu_render_node_present()) setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

}  // namespace wendmoor::shell
