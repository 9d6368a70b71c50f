// Memory over instances coming and going, as a host does when a VJ adds and removes the effect:
// CYCLES times, an instance of the plugin library is made, renders a few frames of the demo scene
// (so its detector thread, fields and label atlas all exist) and is de-instantiated. Every 25 cycles
// it prints the process's resident memory and threads, then the change from cycle 25 to the end.
//
//   churn [CYCLES [WIDTHxHEIGHT]]     default 200 cycles at 640x360
#include <cstdio>
#include <memory>

#include "bench/soak/plugin_host.h"
#include "bench/support/guarded_main.h"

namespace {

constexpr int kFramesPerCycle = 4, kReportCycles = 25;

int run(int argc, char** argv) {
  soak::Session session;
  if (!soak::open_session(session, argc, argv, 200, kReportCycles * 2, "churn")) return 1;
  const int cycles = session.count;

  std::printf("churn: %d instantiate / de-instantiate cycles of %d frames at %d x %d\n", cycles, kFramesPerCycle,
              session.width, session.height);
  std::printf("  %6s %10s %8s\n", "cycle", "RSS (MB)", "threads");
  soak::report_row(0);
  bench::ProcessStatus settled;
  hosting::HostSurface surface(0);
  for (int c = 0; c < cycles; ++c) {
    const std::unique_ptr<hosting::FrameSource> scene =
        hosting::open_demo_scene(session.width, session.height, kFramesPerCycle, hosting::kDemoFps);
    {
      const hosting::Instance instance(*session.plugin, session.viewport());
      for (int i = 0; i < kFramesPerCycle; ++i) {
        if (!soak::render_frame(instance, surface, *scene, c * kFramesPerCycle + i, session.width, session.height)) {
          std::fprintf(stderr, "churn: a frame of cycle %d failed\n", c + 1);
          return 1;
        }
      }
    }
    if ((c + 1) % kReportCycles == 0) {
      const bench::ProcessStatus now = soak::report_row(c + 1);
      if (c + 1 == kReportCycles) settled = now;
    }
  }
  const bench::ProcessStatus end = bench::process_status();
  std::printf("  change from cycle %d to %d: %+.1f MB; threads %d -> %d\n", kReportCycles, cycles,
              (end.rssKb - settled.rssKb) / 1024.0, settled.threads, end.threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::guarded_main("churn", [&] { return run(argc, argv); });
}
