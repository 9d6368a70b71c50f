// Fixture scenes as input textures, and a plugin host for Face in this process.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "gl/gl.h"
#include "tests/support/host_harness.h"

namespace face_wiring {

// A face box in uv (y up) of its picture.
struct UvBox {
  float x0, y0, x1, y1;
};

// A picture as RGBA rows, bottom row first (as GL stores textures), and where its faces are.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::array<unsigned char, 4>> texels;
  std::vector<UvBox> faces;
};

// The astronaut portrait alone on a 512 x 512 picture; empty (width 0) with `error` set when the
// portrait cannot be read.
Picture astronaut_picture(std::string& error);

// An RGBA8 texture of the picture, linear filtering.
GLuint picture_texture(const Picture& picture);

// A dispatcher making Face instances, remembering the last one made.
struct FaceFactory {
  Face* last = nullptr;
  ffgl::PluginDescription description();
};

// Face's library initialised in an in-process host for this object's lifetime, fed `picture` as its
// input texture and drawing into a float target of the same size.
struct FaceHost {
  explicit FaceHost(Picture input);
  ~FaceHost();
  FaceHost(const FaceHost&) = delete;
  FaceHost& operator=(const FaceHost&) = delete;

  // A new instance at the picture's size.
  ffgl::FFInstanceID instantiate();

  FaceFactory factory;
  ffgl::Dispatcher dispatcher{factory.description()};
  Picture picture;
  GLuint texture = 0;
  tv_test::TestHost host{dispatcher, {}};
  std::unique_ptr<tv_test::FloatTarget> target;
};

// Sets a parameter of the instance by name; false when it has none of that name.
bool set_param(Face& face, const std::string& name, float value);

}  // namespace face_wiring
