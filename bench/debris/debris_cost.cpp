// What debris costs at 1920 x 1080: whole frames of a pass-through effect on a figure that
// moves back and forth, with `Material` "None" and then with "Fragment" pieces (`Debris` 1), as a
// ratio to the frame without debris. Every figure comes from this one run.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/figure.h"
#include "bench/support/frame_target.h"
#include "bench/support/gl_session.h"
#include "bench/support/plugin_calls.h"
#include "bench/support/timing.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

namespace {

using namespace ffgl;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 3, kWarmup = 5;

class PassThrough : public FXBase {
 public:
  PassThrough() { setupEffect("void main() { fragColor = texture(inputTexture, i_uv); }\n", false, 0, 0); }
};

// Median wall time per frame, until the GPU finished, after a warm-up that lets pieces be born.
double measure(const std::function<void(int)>& frame) {
  std::vector<double> wall;
  for (int i = 0; i < kWarmup + kFrames; ++i) {
    const double w0 = bench::wall_ms();
    frame(i);
    glFinish();
    if (i >= kWarmup) wall.push_back(bench::wall_ms() - w0);
  }
  return bench::percentile(wall, 0.5);
}

}  // namespace

int main() {
  const auto context = bench::open_gl("debris_cost");
  if (!context) return 1;
  // Eight positions of the figure, swept back and forth: about 1 uv/s of body speed at 60 Hz.
  std::vector<std::unique_ptr<bench::Target>> positions;
  for (int k = 0; k < 8; ++k) {
    const std::vector<unsigned char> pixels = bench::figure_picture(kWidth, kHeight, kWidth * (0.35f + 0.04f * k));
    positions.push_back(std::make_unique<bench::Target>(kWidth, kHeight, pixels.data()));
  }
  const bench::Target output(kWidth, kHeight, nullptr);
  glViewport(0, 0, kWidth, kHeight);

  Dispatcher dispatcher{bench::bench_description([] { return std::unique_ptr<CFFGLPlugin>(new PassThrough); })};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  const FFInstanceID id = dispatcher.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  auto* effect = static_cast<PassThrough*>(static_cast<CFFGLPlugin*>(id));
  auto set = [&](const char* name, float value) {
    SetParameterStruct s{static_cast<FFUInt32>(bench::param_index(dispatcher, id, name)), {}};
    std::memcpy(&s.NewParameterValue, &value, sizeof value);
    dispatcher.call(FF_SET_PARAMETER, mixed_pointer(&s), id);
  };
  double now = 0;
  auto run = [&](float material) {
    set("Material", material);
    return measure([&](int i) {
      const int k = i % 14 < 7 ? i % 14 : 14 - i % 14;
      FFGLTextureStruct texture{kWidth, kHeight, kWidth, kHeight, positions[static_cast<size_t>(k)]->texture};
      FFGLTextureStruct* inputs[1] = {&texture};
      ProcessOpenGLStruct frame{1, inputs, output.framebuffer};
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
    const framework::debris::DebrisState& s = effect->debrisState();
    std::vector<float> life(4 * framework::debris::kPieces);
    glBindFramebuffer(GL_FRAMEBUFFER, s.stages[s.current][1].framebuffer);
    glReadPixels(0, 0, framework::debris::kPieces, 1, GL_RGBA, GL_FLOAT, life.data());
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    for (int i = 0; i < framework::debris::kPieces; ++i) alive += life[static_cast<size_t>(4 * i)] > 0;
  }

  std::printf("debris at %d x %d on this GL, median of %d frames\n", kWidth, kHeight, kFrames);
  std::printf("  frame without debris     %8.2f ms\n", none);
  std::printf("  frame with Fragment      %8.2f ms  = %5.2f x without (%d pieces alive)\n", fragment, fragment / none,
              alive);
  std::printf("  debris step (Fragment)   %8.2f ms  = %5.2f x the frame without debris\n", fragment - none,
              (fragment - none) / none);

  dispatcher.call(FF_DEINSTANTIATE_GL, mixed_uint(0), id);
  return 0;
}
