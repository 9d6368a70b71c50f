// What debris costs at 1920 x 1080: whole frames of a pass-through effect on a figure that
// moves back and forth, with `Material` "None" and then with "Fragment" pieces (`Debris` 1), as a
// ratio to the frame without debris. Every figure comes from this one run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/headless/gl_context.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

namespace {

using namespace ffgl;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 3, kWarmup = 5;

class PassThrough : public FXBase {
 public:
  PassThrough() { setupEffect("void main() { fragColor = texture(inputTexture, i_uv); }\n", false, 0, 0); }
  FFUInt32 index(const std::string& name) const {
    for (FFUInt32 i = 0; i < paramCount(); ++i) {
      if (paramRecord(i)->name == name) return i;
    }
    return paramCount();
  }
};

double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median wall time per frame, until the GPU finished, after a warm-up that lets pieces be born.
double measure(const std::function<void(int)>& frame) {
  std::vector<double> wall;
  for (int i = 0; i < kWarmup + kFrames; ++i) {
    const double w0 = wall_ms();
    frame(i);
    glFinish();
    if (i >= kWarmup) wall.push_back(wall_ms() - w0);
  }
  std::sort(wall.begin(), wall.end());
  return wall[wall.size() / 2];
}

// An opaque textured figure centred at cx (in pixels) on a transparent background.
GLuint figure(float cx) {
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = (x - cx) / (kHeight * 0.25f), dy = (y - kHeight * 0.45f) / (kHeight * 0.4f);
      if (dx * dx + dy * dy > 1) continue;
      unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<unsigned char>(128 + 100 * std::sin(x * 0.05f));
      p[1] = static_cast<unsigned char>(128 + 100 * std::cos(y * 0.04f));
      p[2] = 90;
      p[3] = 255;
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

int main() {
  std::string error;
  auto context = headless::GLContext::create(&error);
  if (!context) {
    std::fprintf(stderr, "debris_cost: no GL context: %s\n", error.c_str());
    return 1;
  }
  gl::load_entry_points();
  // Eight positions of the figure, swept back and forth: about 1 uv/s of body speed at 60 Hz.
  std::vector<GLuint> positions;
  for (int k = 0; k < 8; ++k) positions.push_back(figure(kWidth * (0.35f + 0.04f * k)));
  GLuint output = 0, framebuffer = 0;
  glGenTextures(1, &output);
  glBindTexture(GL_TEXTURE_2D, output);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output, 0);
  glViewport(0, 0, kWidth, kHeight);

  PluginDescription description;
  description.info.APIMajorVersion = 2;
  std::memcpy(description.info.PluginUniqueID, "BDEB", 4);
  description.factory = [] { return std::unique_ptr<CFFGLPlugin>(new PassThrough); };
  Dispatcher dispatcher{description};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  const FFInstanceID id = dispatcher.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  auto* effect = static_cast<PassThrough*>(static_cast<CFFGLPlugin*>(id));
  auto set = [&](const char* name, float value) {
    SetParameterStruct s{effect->index(name), {}};
    std::memcpy(&s.NewParameterValue, &value, sizeof value);
    dispatcher.call(FF_SET_PARAMETER, mixed_pointer(&s), id);
  };
  double now = 0;
  auto run = [&](float material) {
    set("Material", material);
    return measure([&](int i) {
      const int k = i % 14 < 7 ? i % 14 : 14 - i % 14;
      FFGLTextureStruct texture{kWidth, kHeight, kWidth, kHeight, positions[static_cast<size_t>(k)]};
      FFGLTextureStruct* inputs[1] = {&texture};
      ProcessOpenGLStruct frame{1, inputs, framebuffer};
      now += 1.0 / 60;
      dispatcher.call(FF_SET_TIME, mixed_pointer(&now), id);
      dispatcher.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id);
    });
  };
  set("Debris", 1);
  const double none = run(0);
  const double fragment = run(2);
  int alive = 0;
  {
    // How many pieces the measured frames drew.
    const debris::DebrisState& s = effect->debrisState();
    std::vector<float> life(4 * debris::kPieces);
    glBindFramebuffer(GL_FRAMEBUFFER, s.stages[s.current][1].framebuffer);
    glReadPixels(0, 0, debris::kPieces, 1, GL_RGBA, GL_FLOAT, life.data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int i = 0; i < debris::kPieces; ++i) alive += life[static_cast<size_t>(4 * i)] > 0;
  }

  std::printf("debris at %d x %d on this GL, median of %d frames\n", kWidth, kHeight, kFrames);
  std::printf("  frame without debris     %8.2f ms\n", none);
  std::printf("  frame with Fragment      %8.2f ms  = %5.2f x without (%d pieces alive)\n", fragment, fragment / none,
              alive);
  std::printf("  debris step (Fragment)   %8.2f ms  = %5.2f x the frame without debris\n", fragment - none,
              (fragment - none) / none);

  dispatcher.call(FF_DEINSTANTIATE_GL, mixed_uint(0), id);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &output);
  glDeleteTextures(static_cast<GLsizei>(positions.size()), positions.data());
  return 0;
}
