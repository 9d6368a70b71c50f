// The GL side of the host: the input texture handed to the plugin and the framebuffer it draws
// into. Every object is deleted by the destructor, with the context still current.
#pragma once

#include <vector>

#include "ffgl/abi.h"
#include "gl/gl.h"
#include "hosting/frame.h"

namespace hosting {

class HostSurface {
 public:
  // pad: texels added to both hardware dimensions of the input texture beyond the image.
  explicit HostSurface(int pad);
  ~HostSurface();
  HostSurface(const HostSurface&) = delete;
  HostSurface& operator=(const HostSurface&) = delete;

  // Uploads a premultiplied frame (rows top to bottom) so that uv (0, 0) is its bottom-left
  // corner; the padding right and above it is opaque magenta, which shows a plugin that ignores
  // maxUV.
  ffgl::FFGLTextureStruct upload_input(const Frame& frame);
  // Binds the host framebuffer at the viewport size, cleared to transparent black; its name.
  GLuint bind_output(int width, int height);
  // The picture the plugin drew, rows top to bottom.
  Frame read_output();

 private:
  int pad_;
  GLuint input_ = 0;
  GLuint output_ = 0;
  GLuint framebuffer_ = 0;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::vector<uint8_t> staging_;
};

}  // namespace hosting
