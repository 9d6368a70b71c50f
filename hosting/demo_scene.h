// The built-in demo input: a virtual camera panning and zooming smoothly over a board of copies
// of the astronaut photograph python3-skimage ships, read at run time.
#pragma once

#include <memory>

#include "hosting/frame_source.h"

namespace hosting {

constexpr const char* kDemoPhoto = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
// What tarn-host renders when it is given no input and no size, frame count or rate.
constexpr int kDemoWidth = 1280, kDemoHeight = 720;
constexpr double kDemoSeconds = 10.0, kDemoFps = 30.0;

// frames at fps, each width x height. Throws when the photograph cannot be read.
std::unique_ptr<FrameSource> open_demo_scene(int width, int height, int frames, double fps);
// The same scene made of another picture.
std::unique_ptr<FrameSource> open_demo_scene(const Frame& photo, int width, int height, int frames, double fps);

// Where the scene puts things, so that what a frame shows can be told apart from what it does not.
// Positions are in pixels with y down and whole pixels spanning [i, i + 1).
struct PixelBox {
  double x0, y0, x1, y1;
};

// The camera in one frame: the board point at the frame's top-left corner and board pixels per
// frame pixel.
struct DemoView {
  double left, top, step;
};
// The view of frame `index` (0 first) of a width x height scene at fps.
DemoView demo_view(int width, int height, double fps, int index);

// The board holds this many copies of the photograph.
constexpr int kDemoPlacements = 6;
// Where box, a region of a photo_width x photo_height photograph, lands in a frame seen through
// view when drawn at `placement` (0 .. kDemoPlacements - 1).
PixelBox demo_frame_box(const DemoView& view, int placement, int photo_width, int photo_height, const PixelBox& box);

}  // namespace hosting
