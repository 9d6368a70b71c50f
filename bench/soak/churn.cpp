// Memory over instances coming and going, as a host does when a VJ adds and removes the effect:
// CYCLES times, an instance of the plugin library is made, renders a few frames of the demo scene
// (so its detector thread, fields and label atlas all exist) and is de-instantiated. Every 25 cycles
// it prints the process's resident memory and threads, then the change from cycle 25 to the end.
//
//   churn [CYCLES [WIDTHxHEIGHT]]     default 200 cycles at 640x360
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

constexpr int kFramesPerCycle = 4, kReportCycles = 25;

int run(int argc, char** argv) {
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  const int cycles = argc > 1 ? std::max(kReportCycles * 2, std::atoi(argv[1])) : 200;
  int width = 640, height = 360;
  if (argc > 2 && !bench::parse_size(argv[2], width, height)) {
    std::fprintf(stderr, "churn: give the size as WIDTHxHEIGHT\n");
    return 1;
  }
  const std::unique_ptr<headless::GLContext> context = bench::open_gl("churn");
  if (!context) return 1;
  const hosting::Plugin plugin(TV_PLUGIN_PATH);
  const ffgl::FFGLViewportStruct viewport{0, 0, static_cast<ffgl::FFUInt32>(width), static_cast<ffgl::FFUInt32>(height)};

  std::printf("churn: %d instantiate / de-instantiate cycles of %d frames at %d x %d\n", cycles, kFramesPerCycle,
              width, height);
  std::printf("  %6s %10s %8s\n", "cycle", "RSS (MB)", "threads");
  soak::report_figures(0);
  soak::ProcessFigures settled;
  hosting::HostSurface surface(0);
  for (int c = 0; c < cycles; ++c) {
    const std::unique_ptr<hosting::FrameSource> scene =
        hosting::open_demo_scene(width, height, kFramesPerCycle, hosting::kDemoFps);
    {
      const hosting::Instance instance(plugin, viewport);
      for (int i = 0; i < kFramesPerCycle; ++i) {
        if (!soak::render_frame(instance, surface, *scene, c * kFramesPerCycle + i, width, height)) {
          std::fprintf(stderr, "churn: a frame of cycle %d failed\n", c + 1);
          return 1;
        }
      }
    }
    if ((c + 1) % kReportCycles == 0) {
      const soak::ProcessFigures now = soak::report_figures(c + 1);
      if (c + 1 == kReportCycles) settled = now;
    }
  }
  const soak::ProcessFigures end = soak::process_figures();
  std::printf("  change from cycle %d to %d: %+.1f MB; threads %d -> %d\n", kReportCycles, cycles,
              end.rssMb - settled.rssMb, settled.threads, end.threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "churn: %s\n", e.what());
    return 1;
  }
}
