#pragma once

// How the web engine paints, chosen before its first process starts.
namespace wendmoor::shell {

// Without a GPU render node, OpenGL is the software rasterizer: the engine's
// GPU painting then compiles a shader program on the processor the first
// time each kind of drawing appears, which held the first week and the
// first charts back by seconds. Painting on the processor instead avoids
// that. A value the user set for the engine's own variable is kept.
void prefer_processor_painting_without_gpu();

}  // namespace wendmoor::shell
