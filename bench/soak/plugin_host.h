// The soak benchmarks' host: the plugin library built beside them, loaded as a host loads it, with a
// headless GL context and the demo scene's frames as input.
#pragma once

#include <memory>
#include <string>

#include "bench/support/process_status.h"
#include "headless/gl_context.h"
#include "hosting/demo_scene.h"
#include "hosting/host_surface.h"
#include "hosting/loaded_plugin.h"
#include "hosting/params.h"

namespace soak {

// What both benchmarks start from: COUNT (argument 1) and WIDTHxHEIGHT (argument 2, default
// 640x360), a GL context and the plugin library.
struct Session {
  int count = 0;
  int width = 640, height = 360;
  std::unique_ptr<headless::GLContext> context;
  std::unique_ptr<hosting::Plugin> plugin;

  ffgl::FFGLViewportStruct viewport() const {
    return {0, 0, static_cast<ffgl::FFUInt32>(width), static_cast<ffgl::FFUInt32>(height)};
  }
};

// count is defaultCount without argument 1, and at least leastCount; false after telling standard
// error why there is no session (program names the benchmark).
bool open_session(Session& session, int argc, char** argv, int defaultCount, int leastCount, const char* program);

// Prints the row of `step` (a frame or a cycle): resident memory in MB and threads; hands back the
// figures.
bench::ProcessStatus report_row(int step);

// Draws frame `index` of the scene through instance into the surface's output.
bool render_frame(const hosting::Instance& instance, hosting::HostSurface& surface, hosting::FrameSource& scene,
                  int index, int width, int height);

// The plugin's parameter called name, as a host reads it; null when there is none.
std::unique_ptr<hosting::ParamInfo> find_param(const hosting::Plugin& plugin, const std::string& name);

// Sets a number parameter of instance; false when the plugin refuses.
bool set_value(const hosting::Instance& instance, const hosting::ParamInfo& param, float value);

}  // namespace soak
