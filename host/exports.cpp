// The two symbols the library exports to FFGL hosts.
#include <atomic>

#include "ffgl/abi.h"
#include "host/plugin_description.h"

#if defined(_WIN32)
#define TV_EXPORT __declspec(dllexport)
#else
#define TV_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Kept for hosts that set it; log lines go to the debugger output and standard output instead.
std::atomic<ffgl::LogCallbackFn> host_log{nullptr};

// The identity record is built when the library is loaded.
const bool description_built = (host::tarn_vistara_description(), true);

}  // namespace

extern "C" {

TV_EXPORT ffgl::FFMixed plugMain(ffgl::FFUInt32 functionCode, ffgl::FFMixed inputValue, ffgl::FFInstanceID instanceID) {
  return host::plugin_dispatcher().call(functionCode, inputValue, instanceID);
}

TV_EXPORT void SetLogCallback(ffgl::LogCallbackFn callback) { host_log = callback; }

}
