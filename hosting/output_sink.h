// The output a render names by its path: one PNG (the last frame), a folder of numbered PNGs, or an
// MP4. Not in frame_sink.h: choosing needs the MP4 sink, which itself needs that interface.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame_sink.h"

namespace hosting {

// Chosen by the path (output_kind): "*.png" a single picture, "*.mp4" a video at fps, "FOLDER/"
// numbered PNGs. Missing folders are created. Throws for an output that cannot be opened or whose
// folder takes no new file; what the output would replace is checked before (check_not_overwriting).
std::unique_ptr<FrameSink> open_output(const std::string& path, int width, int height, double fps);

}  // namespace hosting
