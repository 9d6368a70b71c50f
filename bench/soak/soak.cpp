// Memory and threads over a long show: one instance of the plugin library renders the demo scene
// (an astronaut board panned and zoomed, so faces move, appear and leave) for FRAMES frames, the
// Style moving to the next style every 100 frames. Every 500 frames it prints the process's resident
// memory and threads, then the growth per 1,000 frames from frame 500 to the end.
//
//   soak [FRAMES [WIDTHxHEIGHT]]     default 3000 frames at 640x360
#include <cstdio>
#include <memory>

#include "bench/soak/plugin_host.h"
#include "bench/support/guarded_main.h"

namespace {

constexpr int kStyleFrames = 100, kReportFrames = 500, kSettleFrames = 500;

int run(int argc, char** argv) {
  soak::Session session;
  if (!soak::open_session(session, argc, argv, 3000, kReportFrames * 2, "soak")) return 1;
  const int frames = session.count;
  const std::unique_ptr<hosting::ParamInfo> style = soak::find_param(*session.plugin, "Style");
  if (!style || style->elements.empty()) {
    std::fprintf(stderr, "soak: the plugin has no Style option\n");
    return 1;
  }
  const int styles = static_cast<int>(style->elements.size());
  const std::unique_ptr<hosting::FrameSource> scene =
      hosting::open_demo_scene(session.width, session.height, frames, hosting::kDemoFps);

  std::printf("soak: %d frames at %d x %d, the next of %d styles every %d frames\n", frames, session.width,
              session.height, styles, kStyleFrames);
  std::printf("  %6s %10s %8s\n", "frame", "RSS (MB)", "threads");
  soak::report_row(0);
  bench::ProcessStatus settled;
  hosting::HostSurface surface(0);
  const hosting::Instance instance(*session.plugin, session.viewport());
  for (int i = 0; i < frames; ++i) {
    if (i % kStyleFrames == 0 &&
        !soak::set_value(instance, *style, style->elements[static_cast<size_t>((i / kStyleFrames) % styles)].value)) {
      std::fprintf(stderr, "soak: the plugin refused a Style value\n");
      return 1;
    }
    if (!soak::render_frame(instance, surface, *scene, i, session.width, session.height)) {
      std::fprintf(stderr, "soak: frame %d failed\n", i + 1);
      return 1;
    }
    if ((i + 1) % kReportFrames == 0) {
      const bench::ProcessStatus now = soak::report_row(i + 1);
      if (i + 1 == kSettleFrames) settled = now;
    }
  }
  const bench::ProcessStatus end = bench::process_status();
  std::printf("  growth after frame %d: %.2f MB per 1000 frames; threads %d -> %d\n", kSettleFrames,
              (end.rssKb - settled.rssKb) / 1024.0 * 1000.0 / (frames - kSettleFrames), settled.threads, end.threads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::guarded_main("soak", [&] { return run(argc, argv); });
}
