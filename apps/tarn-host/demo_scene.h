// The built-in demo input: a virtual camera panning and zooming smoothly over a board of copies
// of the astronaut photograph python3-skimage ships, read at run time.
#pragma once

#include <memory>

#include "hosting/frame_source.h"

namespace tarn_host {

using namespace hosting;

constexpr const char* kDemoPhoto = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

// frames at fps, each width x height. Throws when the photograph cannot be read.
std::unique_ptr<FrameSource> open_demo_scene(int width, int height, int frames, double fps);

}  // namespace tarn_host
