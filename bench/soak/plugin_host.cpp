/*
 * Shared setup and per-frame steps for soak programs that load the plugin library and drive its
 * instances as a host would. open_session must run first: it reads the count and size arguments,
 * opens the GL context and only then loads the plugin. render_frame pushes one demo-scene frame
 * through an instance, report_row samples the process's memory and threads, and find_param with
 * set_value change a parameter by name.
 */
#include "bench/soak/plugin_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/support/gl_session.h"
#include "bench/support/size_argument.h"
#include "platform/platform.h"

namespace soak {

bool open_session(Session& session, int argc, char** argv, int defaultCount, int leastCount, const char* program) {
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  // A count below leastCount is raised to it, so with leastCount 50 an argument of 10 runs 50; a
  // non-numeric argument reads as 0 and is raised too.
  session.count = argc > 1 ? std::max(leastCount, std::atoi(argv[1])) : defaultCount;
  if (argc > 2 && !bench::parse_size(argv[2], session.width, session.height)) {
    std::fprintf(stderr, "%s: give the size as WIDTHxHEIGHT\n", program);
    return false;
  }
  session.context = bench::open_gl(program);
  if (!session.context) return false;
  session.plugin = std::make_unique<hosting::Plugin>(TV_PLUGIN_PATH);
  return true;
}

bench::ProcessStatus report_row(int step) {
  const bench::ProcessStatus now = bench::process_status();
  std::printf("  %6d %10.1f %8d\n", step, now.rssKb / 1024.0, now.threads);
  // Flushed so each row shows as soon as it is taken, even when output is piped during a long run.
  std::fflush(stdout);
  return now;
}

bool render_frame(const hosting::Instance& instance, hosting::HostSurface& surface, hosting::FrameSource& scene,
                  int index, int width, int height) {
  hosting::Frame frame;
  if (!scene.next(frame)) return false;
  hosting::premultiply(frame);
  ffgl::FFGLTextureStruct texture = surface.upload_input(frame);
  ffgl::FFGLTextureStruct* inputs[1] = {&texture};
  // Time comes from the frame index alone, so every run sees the same times.
  const double time = index / hosting::kDemoFps;
  instance.call(ffgl::FF_SET_TIME, &time);
  const ffgl::ProcessOpenGLStruct process{1, inputs, surface.bind_output(width, height)};
  return instance.call(ffgl::FF_PROCESS_OPENGL, &process).UIntValue == ffgl::FF_SUCCESS;
}

std::unique_ptr<hosting::ParamInfo> find_param(const hosting::Plugin& plugin, const std::string& name) {
  for (hosting::ParamInfo& p : hosting::describe_params(plugin)) {
    // The first parameter with that name wins; null when none matches.
    if (p.name == name) return std::make_unique<hosting::ParamInfo>(std::move(p));
  }
  return nullptr;
}

bool set_value(const hosting::Instance& instance, const hosting::ParamInfo& param, float value) {
  const ffgl::SetParameterStruct set{param.index, hosting::mixed_float(value)};
  return instance.call(ffgl::FF_SET_PARAMETER, &set).UIntValue == ffgl::FF_SUCCESS;
}

}  // namespace soak
