// Tarn Vistara's identity, capabilities and factory, as the exported plugMain presents them.
#pragma once

#include "ffgl/dispatcher.h"

namespace plugin {

// Built once, on first use; the factory makes a Face.
const ffgl::PluginDescription& tarn_vistara_description();

// The dispatcher behind the exported plugMain.
ffgl::Dispatcher& plugin_dispatcher();

}  // namespace plugin
