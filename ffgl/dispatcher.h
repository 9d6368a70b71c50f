// Answers every plugMain function code for one plugin description: its identity, capabilities and
// the factory that makes its instances. The exported plugMain forwards to one of these; tests drive
// their own with test effects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ffgl/abi.h"
#include "ffgl/plugin.h"

namespace ffgl {

struct PluginDescription {
  PluginInfoStruct info{};
  PluginExtendedInfoStruct extendedInfo{};
  FFUInt32 minimumInputs = 1;
  FFUInt32 maximumInputs = 1;
  bool supportsSetTime = true;
  // Makes one instance; its constructor declares the parameters and sets the effect text.
  std::function<std::unique_ptr<CFFGLPlugin>()> factory;
};

class Dispatcher {
 public:
  explicit Dispatcher(PluginDescription description);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Never throws: anything thrown inside answers FF_FAIL.
  FFMixed call(FFUInt32 functionCode, FFMixed input, FFInstanceID instance) noexcept;

 private:
  FFMixed answer(FFUInt32 code, FFMixed input, FFInstanceID instance);
  FFMixed answerParameterQuery(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin);
  FFMixed answerInstanceCall(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin);
  FFMixed instantiate(const FFGLViewportStruct* viewport);
  FFMixed deinstantiate(FFInstanceID instance);
  FFUInt32 capability(FFUInt32 code) const;
  // The live instance with this id, or null for an id this dispatcher did not hand out.
  CFFGLPlugin* instance(FFInstanceID id) const;

  PluginDescription description_;
  std::unique_ptr<CFFGLPlugin> describing_;
  std::map<FFInstanceID, std::unique_ptr<CFFGLPlugin>> instances_;
  // Texts answered by pointer stay valid until the next call of the same kind.
  std::string nameText_, displayText_, elementNameText_, extensionText_;
  std::string hostName_, hostVersion_;
  FFUInt32 sampleRate_ = 0;
};

}  // namespace ffgl
