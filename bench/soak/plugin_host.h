// The soak benchmarks' host: the plugin library built beside them, loaded as a host loads it, with a
// headless GL context and the demo scene's frames as input.
#pragma once

#include <memory>
#include <string>

#include "hosting/demo_scene.h"
#include "hosting/host_surface.h"
#include "hosting/loaded_plugin.h"

namespace soak {

// Draws frame `index` of the scene through instance into the surface's output.
bool render_frame(const hosting::Instance& instance, hosting::HostSurface& surface, hosting::FrameSource& scene,
                  int index, int width, int height);

// Sets the parameter called name to value on instance; false when there is no such parameter.
bool set_param(const hosting::Plugin& plugin, const hosting::Instance& instance, const std::string& name, float value);

}  // namespace soak
