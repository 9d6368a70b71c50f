/*
 * Builds Face's test input and an in-process host for it. astronaut_picture renders the fixture
 * scene, turns it bottom row first and converts its face boxes to y-up uv. picture_texture uploads
 * such a picture. FaceHost initialises the plugin library through its dispatcher, uploads the
 * picture as the input texture and makes a float target of the same size, then undoes these in
 * reverse order on destruction. set_param finds a parameter by name.
 */
#include "tests/gl/face/picture.h"

#include <cstring>
#include <utility>

#include "tests/fixtures/astronaut_scene.h"

namespace face_wiring {

Picture astronaut_picture(std::string& error) {
  // One default placement of the portrait in a 512 x 512 scene.
  const tv_fixtures::Scene scene = tv_fixtures::astronaut_scene(512, 512, {tv_fixtures::Placement{}});
  error = scene.error;
  Picture p;
  // On a scene error the picture stays empty, with width and height 0 and no texels.
  if (!error.empty()) return p;
  p.width = scene.width;
  p.height = scene.height;
  p.texels.resize(size_t(p.width) * size_t(p.height));
  // Scenes hold the top row first; textures want the bottom row first.
  for (int y = 0; y < p.height; ++y) {
    // Scene row y lands in texel row height-1-y; each row is width times 4 bytes of RGBA.
    std::memcpy(&p.texels[size_t(p.height - 1 - y) * p.width], &scene.rgba[size_t(y) * p.width * 4],
                size_t(p.width) * 4);
  }
  const float w = float(p.width), h = float(p.height);
  for (const tv_fixtures::FaceBox& f : scene.faces)
    p.faces.push_back({f.x / w, 1 - (f.y + f.h) / h, (f.x + f.w) / w, 1 - f.y / h});
  return p;
}

GLuint picture_texture(const Picture& picture) {
  GLint previous = 0;
  // The previous 2D binding is saved here and rebound after the upload, so the caller's texture
  // binding is unchanged.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture.texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

ffgl::PluginDescription FaceFactory::description() {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "FACE", 4);
  // The factory keeps a raw pointer to each Face it makes while ownership goes out with the
  // returned pointer, so last only refers to the newest instance.
  d.factory = [this] {
    auto face = std::make_unique<Face>();
    last = face.get();
    return std::unique_ptr<CFFGLPlugin>(std::move(face));
  };
  return d;
}

FaceHost::FaceHost(Picture input) : picture(std::move(input)) {
  // The library is initialised before the texture and target are made; the destructor
  // deinitialises last.
  dispatcher.call(ffgl::FF_INITIALISE_V2, ffgl::mixed_uint(0), nullptr);
  texture = picture_texture(picture);
  const auto w = static_cast<ffgl::FFUInt32>(picture.width), h = static_cast<ffgl::FFUInt32>(picture.height);
  // Viewport size and texture size are both the picture's size because the texture holds exactly
  // the picture.
  host.input = {w, h, w, h, texture};
  target = std::make_unique<tv_test::FloatTarget>(picture.width, picture.height);
}

FaceHost::~FaceHost() {
  // Teardown runs in reverse: target first, then framebuffer 0 is bound, the input texture is
  // deleted, and only then is the library deinitialised.
  target.reset();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &texture);
  dispatcher.call(ffgl::FF_DEINITIALISE, ffgl::mixed_uint(0), nullptr);
}

ffgl::FFInstanceID FaceHost::instantiate() {
  return host.instantiate(static_cast<ffgl::FFUInt32>(picture.width), static_cast<ffgl::FFUInt32>(picture.height));
}

bool set_param(Face& face, const std::string& name, float value) {
  for (ffgl::FFUInt32 i = 0; i < face.paramCount(); ++i) {
    // Matches the first parameter with this exact name, and reports whether setFloatParameter
    // returned FF_SUCCESS.
    if (face.paramRecord(i)->name == name) return face.setFloatParameter(i, value) == ffgl::FF_SUCCESS;
  }
  return false;
}

}  // namespace face_wiring
