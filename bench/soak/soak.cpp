// Memory and threads over a long show: one instance of the plugin library renders the demo scene
// (an astronaut board panned and zoomed, so faces move, appear and leave) for FRAMES frames, the
// Style moving to the next style every 100 frames. Every 500 frames it prints the process's resident
// memory and threads, then the growth per 1,000 frames from frame 500 to the end.
//
//   soak [FRAMES [WIDTHxHEIGHT]]     default 3000 frames at 640x360
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "bench/soak/plugin_host.h"
#include "bench/soak/process_figures.h"
#include "bench/support/gl_session.h"
#include "bench/support/size_argument.h"
#include "platform/platform.h"

namespace {

constexpr int kStyles = 11, kStyleFrames = 100, kReportFrames = 500, kSettleFrames = 500;

int run(int argc, char** argv) {
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  const int frames = argc > 1 ? std::max(kReportFrames * 2, std::atoi(argv[1])) : 3000;
  int width = 640, height = 360;
  if (argc > 2 && !bench::parse_size(argv[2], width, height)) {
    std::fprintf(stderr, "soak: give the size as WIDTHxHEIGHT\n");
    return 1;
  }
  const std::unique_ptr<headless::GLContext> context = bench::open_gl("soak");
  if (!context) return 1;
  const hosting::Plugin plugin(TV_PLUGIN_PATH);
  const std::unique_ptr<hosting::FrameSource> scene =
      hosting::open_demo_scene(width, height, frames, hosting::kDemoFps);
  const ffgl::FFGLViewportStruct viewport{0, 0, static_cast<ffgl::FFUInt32>(width), static_cast<ffgl::FFUInt32>(height)};

  std::printf("soak: %d frames at %d x %d, the next style every %d frames\n", frames, width, height, kStyleFrames);
  std::printf("  %6s %10s %8s\n", "frame", "RSS (MB)", "threads");
  soak::report_figures(0);
  soak::ProcessFigures settled;
  {
    hosting::HostSurface surface(0);
    const hosting::Instance instance(plugin, viewport);
    for (int i = 0; i < frames; ++i) {
      if (i % kStyleFrames == 0 && !soak::set_param(plugin, instance, "Style", (i / kStyleFrames) % kStyles)) {
        std::fprintf(stderr, "soak: the plugin has no Style parameter\n");
        return 1;
      }
      if (!soak::render_frame(instance, surface, *scene, i, width, height)) {
        std::fprintf(stderr, "soak: frame %d failed\n", i + 1);
        return 1;
      }
      if ((i + 1) % kReportFrames == 0) {
        const soak::ProcessFigures now = soak::report_figures(i + 1);
        if (i + 1 == kSettleFrames) settled = now;
      }
    }
    const soak::ProcessFigures end = soak::process_figures();
    std::printf("  growth after frame %d: %.2f MB per 1000 frames; threads %d -> %d\n", kSettleFrames,
                (end.rssMb - settled.rssMb) * 1000.0 / (frames - kSettleFrames), settled.threads, end.threads);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
}
