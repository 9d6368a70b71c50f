// A host-side OpenGL 4.1+ core context with no window, for tarn-host and the GL tests.
// Linux: EGL on a surfaceless display (Mesa llvmpipe when there is no GPU).
#pragma once

#include <memory>
#include <string>

namespace headless {

class GLContext {
 public:
  // Creates the context and makes it current on the calling thread; null with a reason on failure.
  // With `share`, the two contexts share their objects (textures, buffers, programs).
  static std::unique_ptr<GLContext> create(std::string* error, const GLContext* share = nullptr);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  void make_current();
  // The "major.minor" core version the context reports.
  std::string version() const;

  struct Impl;

 private:
  explicit GLContext(std::unique_ptr<Impl> impl);
  // The last step of create on every system: loads the GL entry points through the new current
  // context; null with a reason when they cannot be loaded, the context torn down again.
  static std::unique_ptr<GLContext> with_entry_points(std::unique_ptr<GLContext> context, std::string* error);
  std::unique_ptr<Impl> impl_;
};

}  // namespace headless
