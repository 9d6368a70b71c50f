// Where a frame's time goes: tarn-host's built-in demo scene rendered through the plugin's Face effect
// in-process, at default parameters, with the GL finished at every boundary between the frame's
// stages, so that each stage's figures are its own. Per stage it prints the wall time and the
// processor time of the whole process (on a software GL renderer its drawing threads do the GPU's
// work, so this is the stage's full cost) and of the render thread alone, as means over the frames.
//
//   frame_profile [WIDTHxHEIGHT [FRAMES [NAME=VALUE ...]]]
//
// default 1280x720 (the demo's size), 60 frames, default parameters; NAME=VALUE sets a parameter by
// its name (options by element index), to see what a setting costs.
//
// FX_FACE_SYNC set makes every frame wait for its own detection, as `tarn-host --sync` does; without
// it the detector runs on its own thread and its processor time lands in whichever stage it overlaps.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/gl_session.h"
#include "bench/support/guarded_main.h"
#include "bench/support/plugin_calls.h"
#include "bench/support/plugin_face.h"
#include "bench/support/size_argument.h"
#include "bench/support/timing.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/perf/pass_timing.h"
#include "hosting/demo_scene.h"
#include "hosting/host_surface.h"
#include "platform/env_switches.h"
#include "platform/platform.h"

namespace {

using namespace ffgl;
namespace perf = framework::perf;

constexpr int kWarmup = 5;

// Stages in frame order: the host's, the effect's before the framework's marks, one per mark, the
// host's readback of the output.
enum Stage {
  kScene,
  kUpload,
  kEffect,
  kFirstMark,
  kCallEnd = kFirstMark + perf::kPassMarks,
  kReadOutput,
  kStages
};
const char* const kStageNames[kStages] = {
    "host: make the picture", "host: upload the input", "effect: readback, tracker", "stabiliser",
    "fields",                 "history", "pre-pass",                  "state",
    "main pass",              "scale-up blit",          "debris",                    "rest of the call",
    "host: read the output"};

struct Clock {
  double wall = 0, process = 0, thread = 0;
};

Clock now() { return {bench::wall_ms(), bench::process_cpu_ms(), bench::thread_cpu_ms()}; }

struct Profile {
  std::vector<Clock> sums = std::vector<Clock>(kStages);
  Clock last;
  int stage = 0;
  bool counting = false;

  // Ends the running stage at a finished GL and starts `next`.
  void to(int next) {
    glFinish();
    const Clock t = now();
    if (counting) {
      sums[stage].wall += t.wall - last.wall;
      sums[stage].process += t.process - last.process;
      sums[stage].thread += t.thread - last.thread;
    }
    last = t;
    stage = next;
  }
};

Profile g_profile;

// Mark m begins stage kFirstMark + m; the frame's end (kPassMarks) begins the call's tail.
void on_mark(int mark) { g_profile.to(kFirstMark + mark); }

int run(int argc, char** argv) {
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  int width = hosting::kDemoWidth, height = hosting::kDemoHeight;
  if (argc > 1 && !bench::parse_size(argv[1], width, height)) {
    std::fprintf(stderr, "frame_profile: give the size as WIDTHxHEIGHT, e.g. 1920x1080\n");
    return 1;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  const std::unique_ptr<hosting::FrameSource> scene =
      hosting::open_demo_scene(width, height, kWarmup + frames, hosting::kDemoFps);
  const std::unique_ptr<headless::GLContext> context = bench::open_gl("frame_profile");
  if (!context) return 1;

  bench::PluginFace session;
  if (!session.open(width, height, "frame_profile")) return 1;
  Dispatcher& plugin = session.plugin();
  const FFInstanceID id = session.id();
  Face* face = &session.face();

  for (int a = 3; a < argc; ++a) {
    const std::string setting = argv[a];
    const size_t equals = setting.find('=');
    const int index = equals == std::string::npos ? -1 : bench::param_index(plugin, id, setting.substr(0, equals).c_str());
    const SetParameterStruct value{static_cast<FFUInt32>(index), mixed_float(std::strtof(argv[a] + equals + 1, nullptr))};
    if (index < 0 || plugin.call(FF_SET_PARAMETER, mixed_pointer(&value), id).UIntValue != FF_SUCCESS) {
      std::fprintf(stderr, "frame_profile: cannot set %s\n", argv[a]);
      return 1;
    }
  }

  perf::g_markObserver = on_mark;
  const uint32_t firstGeneration = face->tracker().consumedGeneration;
  uint32_t generationAtStart = firstGeneration;
  {
    hosting::HostSurface surface(0);
    hosting::Frame frame;
    for (int i = 0; i < kWarmup + frames; ++i) {
      if (i == kWarmup) generationAtStart = face->tracker().consumedGeneration;
      g_profile.counting = false;
      g_profile.to(kScene);
      g_profile.counting = i >= kWarmup;
      if (!scene->next(frame)) break;
      hosting::premultiply(frame);
      g_profile.to(kUpload);
      FFGLTextureStruct texture = surface.upload_input(frame);
      FFGLTextureStruct* inputs[1] = {&texture};
      const double time = i / hosting::kDemoFps;
      plugin.call(FF_SET_TIME, mixed_pointer(&time), id);
      const ProcessOpenGLStruct process{1, inputs, surface.bind_output(width, height)};
      g_profile.to(kEffect);
      if (plugin.call(FF_PROCESS_OPENGL, mixed_pointer(&process), id).UIntValue != FF_SUCCESS) {
        std::fprintf(stderr, "frame_profile: the plugin failed to process frame %d\n", i + 1);
        break;
      }
      g_profile.to(kReadOutput);
      surface.read_output();
      g_profile.to(kScene);
    }
  }
  perf::g_markObserver = nullptr;
  const uint32_t detections = face->tracker().consumedGeneration - generationAtStart;

  std::printf("frame_profile: the demo scene at %d x %d through Face, %s, face sync %s\n", width, height,
              argc > 3 ? "parameters as given" : "default parameters", platform::face_sync() ? "on" : "off");
  std::printf("  %d frames after %d unmeasured; detection results taken: %u; ms per frame (means)\n", frames, kWarmup,
              detections);
  std::printf("  %-26s %9s %12s %12s\n", "stage", "wall", "process CPU", "render CPU");
  Clock total;
  for (int s = 0; s < kStages; ++s) {
    const Clock& c = g_profile.sums[s];
    std::printf("  %-26s %9.2f %12.2f %12.2f\n", kStageNames[s], c.wall / frames, c.process / frames,
                c.thread / frames);
    total.wall += c.wall, total.process += c.process, total.thread += c.thread;
  }
  std::printf("  %-26s %9.2f %12.2f %12.2f\n", "whole frame", total.wall / frames, total.process / frames,
              total.thread / frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::guarded_main("frame_profile", [&] { return run(argc, argv); });
}
