// Pictures from the shared face set as input textures, and a plugin host for Face in this process.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "gl/gl.h"

namespace face_wiring {

// A face-set picture as RGBA rows, bottom row first (as GL stores textures).
struct Picture {
  int width = 0, height = 0;
  std::vector<std::array<unsigned char, 4>> texels;
};

// The labelled validation picture at `relative` (under faces-val/images); none when the data is absent.
std::optional<Picture> load_val_picture(const std::string& relative);

// A labelled face box in uv (y up) of its picture.
struct UvBox {
  float x0, y0, x1, y1;
};
// Labelled faces of a validation picture at least min_height pixels tall.
std::vector<UvBox> labelled_faces(const std::string& relative, int width, int height, float min_height);

// An RGBA8 texture of the picture, linear filtering.
GLuint picture_texture(const Picture& picture);

// A dispatcher making Face instances, remembering the last one made.
struct FaceFactory {
  Face* last = nullptr;
  ffgl::PluginDescription description();
};

}  // namespace face_wiring

namespace face_wiring {

// Sets a parameter of the instance by name; false when it has none of that name.
bool set_param(Face& face, const std::string& name, float value);

}  // namespace face_wiring
