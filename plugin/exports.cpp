// The two symbols the library exports to FFGL hosts.
#include "ffgl/abi.h"
#include "platform/log.h"
#include "plugin/plugin_description.h"

#if defined(_WIN32)
#define TV_EXPORT __declspec(dllexport)
#else
#define TV_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The identity record is built when the library is loaded.
const bool description_built = (plugin::tarn_vistara_description(), true);

}  // namespace

extern "C" {

TV_EXPORT ffgl::FFMixed plugMain(ffgl::FFUInt32 functionCode, ffgl::FFMixed inputValue, ffgl::FFInstanceID instanceID) {
  const ffgl::FFMixed answer = plugin::plugin_dispatcher().call(functionCode, inputValue, instanceID);
  // Lines posted during this call, or by a worker since the last one, reach the host on its own thread.
  platform::flush_log();
  return answer;
}

TV_EXPORT void SetLogCallback(ffgl::LogCallbackFn callback) { platform::set_log_callback(callback); }
}
