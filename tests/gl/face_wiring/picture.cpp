/*
 * Loads validation pictures and their face labels from the shared data directory and turns them
 * into GL inputs for Face tests. load_val_picture decodes a file to RGBA with rows bottom first.
 * labelled_faces reads the labels for the same relative path and turns pixel boxes into uv with y
 * up, which needs that picture's width and height. picture_texture uploads a picture and keeps the
 * previous 2D binding, FaceFactory gives a host a factory that records the newest Face, and
 * set_param finds a parameter by name.
 */
#include "tests/gl/face_wiring/picture.h"

#include <stb_image.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace face_wiring {

namespace {

std::string val_dir() { return std::string(TV_SHARED_DATA_DIR) + "/faces-val"; }

}  // namespace

std::optional<Picture> load_val_picture(const std::string& relative) {
  const std::string path = val_dir() + "/images/" + relative;
  int w = 0, h = 0, channels = 0;
  // Forcing 4 channels makes every row w * 4 bytes, whatever the file holds.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  Picture p;
  p.width = w;
  p.height = h;
  p.texels.resize(size_t(w) * size_t(h));
  // Files store the top row first; textures want the bottom row first.
  for (int y = 0; y < h; ++y) std::memcpy(&p.texels[size_t(h - 1 - y) * w], data + size_t(y) * w * 4, size_t(w) * 4);
  stbi_image_free(data);
  return p;
}

std::vector<UvBox> labelled_faces(const std::string& relative, int width, int height, float min_height) {
  std::ifstream labels(val_dir() + "/labels.txt");
  std::vector<UvBox> boxes;
  std::string line;
  bool inside = false;
  while (std::getline(labels, line)) {
    // A "# " line starts an image's section; inside is true only within this image's section, so
    // the next header ends it.
    if (line.rfind("# ", 0) == 0) {
      inside = line.substr(2) == "images/" + relative;
      continue;
    }
    if (!inside) continue;
    std::istringstream fields(line);
    float x = 0, y = 0, w = 0, h = 0;
    // Lines without four numbers are skipped, as are faces shorter than min_height.
    if (!(fields >> x >> y >> w >> h) || h < min_height) continue;
    // Flips y: box x=10, y=20, w=30, h=40 in a 100 by 200 picture gives (0.1, 0.7, 0.4, 0.9).
    boxes.push_back({x / width, 1 - (y + h) / height, (x + w) / width, 1 - y / height});
  }
  return boxes;
}

GLuint picture_texture(const Picture& picture) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture.texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Restores the caller's binding so uploading does not disturb its state.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

ffgl::PluginDescription FaceFactory::description() {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "FACE", 4);
  // last points at the newest instance without owning it.
  d.factory = [this] {
    auto face = std::make_unique<Face>();
    last = face.get();
    return std::unique_ptr<CFFGLPlugin>(std::move(face));
  };
  return d;
}

}  // namespace face_wiring

namespace face_wiring {

bool set_param(Face& face, const std::string& name, float value) {
  for (ffgl::FFUInt32 i = 0; i < face.paramCount(); ++i) {
    // Uses the first parameter of that name; false also when setting it does not report success.
    if (face.paramRecord(i)->name == name) return face.setFloatParameter(i, value) == ffgl::FF_SUCCESS;
  }
  return false;
}

}  // namespace face_wiring
