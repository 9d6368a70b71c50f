/*
 * Builds the plugin's FFGL description on first use and serves every plugMain call through one
 * Dispatcher made from it. The description claims API 2.1, exactly one input, set-time support,
 * and a factory that makes a new Face per instance. Both live in function-local statics, and
 * plugin_dispatcher calls tarn_vistara_description first, so the description always exists before
 * the dispatcher that reads it.
 */
#include "plugin/plugin_description.h"

#include <algorithm>
#include <cstring>

#include "face/face.h"
#include "framework/perf/frame_perf.h"

namespace plugin {
namespace {

ffgl::PluginDescription make_description() {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "QKV2", 4);
  const char name[] = "Tarn Vistara";
  // Copies the name without its terminator, cut to the field's size if it is longer.
  std::memcpy(d.info.PluginName, name, std::min(sizeof name - 1, sizeof d.info.PluginName));
  framework::perf::set_log_plugin_name(name);
  d.info.PluginType = ffgl::FF_EFFECT;
  d.extendedInfo.PluginMajorVersion = 1;
  d.extendedInfo.PluginMinorVersion = 0;
  d.extendedInfo.Description = "";
  d.extendedInfo.About = "";
  d.extendedInfo.FreeFrameExtendedDataSize = 0;
  d.extendedInfo.FreeFrameExtendedDataBlock = nullptr;
  d.minimumInputs = 1;
  d.maximumInputs = 1;
  d.supportsSetTime = true;
  d.factory = [] { return std::unique_ptr<CFFGLPlugin>(new Face); };
  return d;
}

}  // namespace

const ffgl::PluginDescription& tarn_vistara_description() {
  static const ffgl::PluginDescription description = make_description();
  return description;
}

ffgl::Dispatcher& plugin_dispatcher() {
  // Destroyed when the library is unloaded, so a host that reloads it leaks nothing.
  static ffgl::Dispatcher dispatcher(tarn_vistara_description());
  return dispatcher;
}

}  // namespace plugin
