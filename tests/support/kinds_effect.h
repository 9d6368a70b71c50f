// A test effect that declares one parameter of every kind, and helpers to drive a dispatcher the
// way a host does.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

namespace tv_test {

// Host indices of the parameters KindsEffect declares.
enum KindsIndex : ffgl::FFUInt32 {
  kSpacing = 0,  // range 0..40, default 34
  kStyle,        // option "Boxes", "Crowd", "Clone", default 1
  kShowLabels,   // bool, default true
  kFlash,        // event
  kKick,         // trigger
  kTint,         // RGB 0.1 0.2 0.3 as uniform vec3 Tint
  kTintGreen,
  kTintBlue,
  kGlow,  // HSBA 0.5 0.6 0.7 0.8 as uniform vec4 Glow
  kGlowSaturation,
  kGlowBrightness,
  kGlowAlpha,
  kCaption,     // text "Hello|World"
  kLogo,        // file, group "Logo Settings", extensions png and jpg
  kSpectrum,    // audio buffer of 8 elements
  kMotionMode,  // then the framework's: Motion_Mode .. Motion_Decay, Debris .. Render_Scale
  kKindsCount = kMotionMode + 14
};

// Draws the input unchanged.
constexpr const char* kPassThroughText = "void main() { fragColor = texture(inputTexture, i_uv); }\n";

class KindsEffect : public FXBase {
 public:
  explicit KindsEffect(const std::string& effectText = kPassThroughText) {
    addParam(std::make_unique<ffgl::ParamRange>("Card_Spacing", 34.0f, 0.0f, 40.0f));
    addParam(std::make_unique<ffgl::ParamOption>("Style", std::vector<std::string>{"Boxes", "Crowd", "Clone"}, 1));
    addParam(std::make_unique<ffgl::ParamBool>("Show_Labels", true));
    addParam(std::make_unique<ffgl::ParamEvent>("Flash"));
    addParam(std::make_unique<ffgl::ParamTrigger>("Kick"));
    std::unique_ptr<ffgl::ParamColour> tint = ffgl::ParamColour::rgb("Tint", 0.1f, 0.2f, 0.3f);
    tint->describe("", "Colour laid over the picture");
    addParam(std::move(tint));
    addParam(ffgl::ParamColour::hsba("Glow", 0.5f, 0.6f, 0.7f, 0.8f));
    addParam(std::make_unique<ffgl::ParamText>("Caption", "Hello|World"));
    addParam(std::make_unique<ffgl::ParamFile>("Logo", "", std::vector<std::string>{"png", "jpg"}));
    addParam(std::make_unique<ffgl::ParamAudioBuffer>("Spectrum", 8));
    setParamGroup(kLogo, "Logo Settings");
    setupEffect(effectText, false, 0, 0);
  }

  // Lets tests raise the host notifications an effect could raise.
  using CFFGLPluginManager::setParamDisplayName;
  using CFFGLPluginManager::setParamVisibility;
};

inline ffgl::PluginDescription kinds_description(std::string effectText = kPassThroughText) {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "TEST", 4);
  d.factory = [effectText] { return std::unique_ptr<CFFGLPlugin>(new KindsEffect(effectText)); };
  return d;
}

inline ffgl::FFMixed none() { return ffgl::mixed_uint(0); }
inline ffgl::FFMixed u32(ffgl::FFUInt32 v) { return ffgl::mixed_uint(v); }
inline ffgl::FFMixed ptr(const void* p) { return ffgl::mixed_pointer(p); }

// The whole pointer-sized answer is FF_FAIL with a zero upper half.
inline bool failed(ffgl::FFMixed answer) { return reinterpret_cast<uintptr_t>(answer.PointerValue) == ffgl::FF_FAIL; }
inline bool succeeded(ffgl::FFMixed answer) { return answer.PointerValue == nullptr; }

inline ffgl::FFMixed set_float(ffgl::Dispatcher& d, ffgl::FFInstanceID id, ffgl::FFUInt32 index, float value) {
  ffgl::SetParameterStruct s{};
  s.ParameterNumber = index;
  s.NewParameterValue = ffgl::mixed_float(value);
  return d.call(ffgl::FF_SET_PARAMETER, ptr(&s), id);
}

inline ffgl::FFMixed set_text(ffgl::Dispatcher& d, ffgl::FFInstanceID id, ffgl::FFUInt32 index, const char* text) {
  ffgl::SetParameterStruct s{};
  s.ParameterNumber = index;
  s.NewParameterValue = ffgl::mixed_pointer(text);
  return d.call(ffgl::FF_SET_PARAMETER, ptr(&s), id);
}

inline float get_float(ffgl::Dispatcher& d, ffgl::FFInstanceID id, ffgl::FFUInt32 index) {
  return ffgl::bits_float(d.call(ffgl::FF_GET_PARAMETER, u32(index), id).UIntValue);
}

}  // namespace tv_test
