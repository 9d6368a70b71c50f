// A width and height in pixels: of a picture, a render target, a viewport or a frame to render.
#pragma once

namespace platform {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
};

}  // namespace platform
