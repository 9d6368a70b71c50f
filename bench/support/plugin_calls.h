// Driving a plugin description through plugMain's codes, as a host would.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"

namespace bench {

// An FFGL 2 description whose instances come from factory.
inline ffgl::PluginDescription bench_description(std::function<std::unique_ptr<CFFGLPlugin>()> factory) {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  std::memcpy(d.info.PluginUniqueID, "BNCH", 4);
  d.factory = std::move(factory);
  return d;
}

// The host index of the parameter called name, or -1.
inline int param_index(ffgl::Dispatcher& d, ffgl::FFInstanceID id, const char* name) {
  const ffgl::FFUInt32 count = d.call(ffgl::FF_GET_NUM_PARAMETERS, ffgl::mixed_uint(0), id).UIntValue;
  if (count == ffgl::FF_FAIL) return -1;
  for (ffgl::FFUInt32 i = 0; i < count; ++i) {
    const auto* text =
        static_cast<const char*>(d.call(ffgl::FF_GET_PARAMETER_NAME, ffgl::mixed_uint(i), id).PointerValue);
    if (text && std::strcmp(text, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The element names of the option parameter at index, in value order.
inline std::vector<std::string> option_names(ffgl::Dispatcher& d, ffgl::FFInstanceID id, int index) {
  const auto parameter = static_cast<ffgl::FFUInt32>(index);
  std::vector<std::string> names;
  const ffgl::FFUInt32 count = d.call(ffgl::FF_GET_NUM_PARAMETER_ELEMENTS, ffgl::mixed_uint(parameter), id).UIntValue;
  for (ffgl::FFUInt32 e = 0; count != ffgl::FF_FAIL && e < count; ++e) {
    ffgl::GetParameterElementNameStruct which{parameter, e};
    const auto* text = static_cast<const char*>(
        d.call(ffgl::FF_GET_PARAMETER_ELEMENT_NAME, ffgl::mixed_pointer(&which), id).PointerValue);
    names.emplace_back(text ? text : "");
  }
  return names;
}

}  // namespace bench
