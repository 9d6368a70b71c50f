// What the frame pipeline costs at 1920 x 1080: the whole frame of a pass-through effect (fields,
// physics, main pass) as a ratio to one plain copy draw of the same frame, with the stabiliser on
// (Scope "Person", Edge_Smooth 0.8) and off (Edge_Smooth 0), and the CPU time the render thread
// spends inside each frame call. Every figure comes from this one run.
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
#include "ffgl/program_cache.h"
#include "ffgl/quad.h"
#include "ffgl/scoped_bindings.h"
#include "framework/fx_base.h"
#include "framework/pipeline/pass_draw.h"
#include "framework/shaders/passes/passes.h"

namespace {

using namespace ffgl;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 21, kWarmup = 3;

class PassThrough : public FXBase {
 public:
  PassThrough() { setupEffect("void main() { fragColor = texture(inputTexture, i_uv); }\n", false, 0, 0); }
};

struct Cost {
  double wallMs = 0;  // per frame, until the GPU finished
  double cpuMs = 0;   // render-thread CPU per frame call
};

// Runs the cases in turns, one frame each per round, so a machine shared with other work slows
// them alike; answers each case's median after a warm-up.
std::vector<Cost> measure(const std::vector<std::function<void()>>& cases) {
  std::vector<std::vector<double>> wall(cases.size()), cpu(cases.size());
  for (int i = 0; i < kWarmup + kFrames; ++i) {
    for (size_t c = 0; c < cases.size(); ++c) {
      const double w0 = bench::wall_ms(), c0 = bench::thread_cpu_ms();
      cases[c]();
      const double c1 = bench::thread_cpu_ms();
      glFinish();
      const double w1 = bench::wall_ms();
      if (i >= kWarmup) {
        wall[c].push_back(w1 - w0);
        cpu[c].push_back(c1 - c0);
      }
    }
  }
  std::vector<Cost> out;
  for (size_t c = 0; c < cases.size(); ++c) {
    out.push_back({bench::percentile(wall[c], 0.5), bench::percentile(cpu[c], 0.5)});
  }
  return out;
}

}  // namespace

int main() {
  const auto context = bench::open_gl("pipeline_cost");
  if (!context) return 1;
  const std::vector<unsigned char> pixels = bench::figure_picture(kWidth, kHeight, kWidth * 0.5f);
  bench::Target input(kWidth, kHeight, pixels.data()), output(kWidth, kHeight, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
  glViewport(0, 0, kWidth, kHeight);

  // The yardstick: one full-screen copy of the input into the output.
  ffgl::FFGLScreenQuad quad;
  quad.initialise();
  const GLuint copy =
      acquire_program(framework::pass_vertex_text(), framework::pass_fragment_text(framework::Pass::Copy));
  auto plain = [&] {
    ffgl::ScopedShaderProgramActivation active(copy);
    framework::pipeline::BoundUnits units;
    units.bind(copy, "src", 0, input.texture);
    quad.draw();
  };

  Dispatcher dispatcher{bench::bench_description([] { return std::unique_ptr<CFFGLPlugin>(new PassThrough); })};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  const FFInstanceID id = dispatcher.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  const auto edge_smooth_index = static_cast<FFUInt32>(bench::param_index(dispatcher, id, "Edge_Smooth"));
  FFGLTextureStruct texture{kWidth, kHeight, kWidth, kHeight, input.texture};
  FFGLTextureStruct* inputs[1] = {&texture};
  ProcessOpenGLStruct frame{1, inputs, output.framebuffer};
  double now = 0;
  // Edge_Smooth 0.8 runs the stabiliser (Scope is "Person"); 0 leaves it off.
  auto pipeline_frame = [&](float edgeSmooth) {
    return [&, edgeSmooth] {
      SetParameterStruct s{edge_smooth_index, {}};
      std::memcpy(&s.NewParameterValue, &edgeSmooth, sizeof edgeSmooth);
      dispatcher.call(FF_SET_PARAMETER, mixed_pointer(&s), id);
      now += 1.0 / 60;
      dispatcher.call(FF_SET_TIME, mixed_pointer(&now), id);
      dispatcher.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id);
    };
  };
  const std::vector<Cost> costs = measure({plain, pipeline_frame(0.8f), pipeline_frame(0.0f)});
  const Cost& copied = costs[0];
  const Cost& stabilised = costs[1];
  const Cost& unstabilised = costs[2];

  std::printf("pipeline at %d x %d, median of %d frames each, cases in turns\n", kWidth, kHeight, kFrames);
  std::printf("  plain copy draw          %8.2f ms  (render thread CPU %6.2f ms)\n", copied.wallMs, copied.cpuMs);
  std::printf("  pipeline, stabiliser on  %8.2f ms  = %5.2f x copy  (render thread CPU %6.2f ms)\n", stabilised.wallMs,
              stabilised.wallMs / copied.wallMs, stabilised.cpuMs);
  std::printf("  pipeline, stabiliser off %8.2f ms  = %5.2f x copy  (render thread CPU %6.2f ms)\n",
              unstabilised.wallMs, unstabilised.wallMs / copied.wallMs, unstabilised.cpuMs);

  dispatcher.call(FF_DEINSTANTIATE_GL, mixed_uint(0), id);
  release_program(copy);
  quad.release();
  return 0;
}
