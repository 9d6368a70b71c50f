/*
 * Owns the GL objects that frames pass through on their way to and from a plugin: an input
 * texture, and an output texture attached to a framebuffer. upload_input flips a frame into GL's
 * bottom-up row order, pads it and sends it to the input texture; bind_output reallocates the
 * output only when its size changes and clears it; read_output reads it back and flips the rows to
 * top down. One staging buffer serves both directions, and every call needs the constructing
 * context current.
 */
#include "hosting/host_surface.h"

#include <cstring>
#include <stdexcept>

namespace hosting {

namespace {

// Linear filtering with edge clamping; only level 0 is ever filled, and neither filter uses
// mipmaps.
GLuint new_texture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

HostSurface::HostSurface(int pad) : pad_(pad) {
  input_ = new_texture();
  output_ = new_texture();
  glGenFramebuffers(1, &framebuffer_);
}

HostSurface::~HostSurface() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  const GLuint textures[] = {input_, output_};
  glDeleteTextures(2, textures);
}

ffgl::FFGLTextureStruct HostSurface::upload_input(const Frame& frame) {
  // A 1280x720 frame with pad 3 becomes a 1283x723 texture, the image filling its bottom-left
  // corner.
  const int hw = frame.width + pad_, hh = frame.height + pad_;
  static const uint8_t magenta[4] = {255, 0, 255, 255};
  staging_.resize(static_cast<size_t>(hw) * hh * 4);
  for (int row = 0; row < hh; ++row) {
    uint8_t* dst = staging_.data() + static_cast<size_t>(row) * hw * 4;
    int x = 0;
    // Rows from the image height up, the top of the texture, are all padding.
    if (row < frame.height) {
      // GL rows run bottom to top.
      const uint8_t* src = frame.rgba.data() + static_cast<size_t>(frame.height - 1 - row) * frame.width * 4;
      std::memcpy(dst, src, static_cast<size_t>(frame.width) * 4);
      x = frame.width;
    }
    // Fills the columns right of the image, or the whole row when it lies above the image.
    for (; x < hw; ++x) std::memcpy(dst + x * 4, magenta, 4);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, input_);
  // Rows are width * 4 bytes, always a multiple of 4, so this alignment adds no gaps between them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hw, hh, 0, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Gives both the image size and the padded size, from which a plugin derives maxUV, such as 1280
  // / 1283.
  return ffgl::FFGLTextureStruct{static_cast<ffgl::FFUInt32>(frame.width), static_cast<ffgl::FFUInt32>(frame.height),
                                 static_cast<ffgl::FFUInt32>(hw), static_cast<ffgl::FFUInt32>(hh), input_};
}

GLuint HostSurface::bind_output(int width, int height) {
  // Storage and attachment are redone only on a size change; outputWidth_ starting at 0 makes the
  // first call allocate.
  if (width != outputWidth_ || height != outputHeight_) {
    glBindTexture(GL_TEXTURE_2D, output_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                               " host framebuffer");
    }
    outputWidth_ = width;
    outputHeight_ = height;
  }
  // Bound on every call, not only after a resize, so this framebuffer is current whatever was
  // bound in between.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return framebuffer_;
}

Frame HostSurface::read_output() {
  Frame frame;
  frame.width = outputWidth_;
  frame.height = outputHeight_;
  // Uses the size from the last bind_output; before any call that is 0x0 and the frame is empty.
  frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
  staging_.resize(frame.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const size_t row_bytes = static_cast<size_t>(frame.width) * 4;
  for (int row = 0; row < frame.height; ++row) {
    // GL returns the bottom row first, so frame row r takes staging row height - 1 - r.
    std::memcpy(frame.rgba.data() + row * row_bytes, staging_.data() + (frame.height - 1 - row) * row_bytes, row_bytes);
  }
  return frame;
}

}  // namespace hosting
