#pragma once

#include <webkit2/webkit2.h>

// How the web engine paints, chosen before its first page.
namespace wendmoor::shell {

// Without a GPU render node, OpenGL is the software rasterizer: the engine's
// GPU painting and its compositor then compile a shader program on the
// processor the first time each kind of drawing appears, which held the
// first week and the first charts back by seconds. Such a machine paints on
// the processor and without compositing instead. A value the user set for
// the engine's own painting variable is kept.
void prefer_processor_painting_without_gpu();
void paint_view_without_gpu(WebKitSettings* settings);

}  // namespace wendmoor::shell
