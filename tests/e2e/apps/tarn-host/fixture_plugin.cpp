// A minimal FFGL 2 effect for testing tarn-host itself: one parameter of each kind the host sets,
// a log line on stdout for every call that changes state, and a solid colour made from the
// parameter values so a test can see what arrived; with Copy_Input on it copies the input picture
// unchanged instead. Built with FIXTURE_FAIL_INSTANTIATE it refuses to instantiate.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ffgl/abi.h"
#include "gl/gl.h"

using namespace ffgl;

namespace {

// One parameter's description and state; value holds the current number, and text holds the
// current string of a text or file parameter, which FF_GET_PARAMETER_DEFAULT also hands out as the
// default.
struct Param {
  const char* name;
  const char* displayName;
  const char* group;
  FFUInt32 type;
  float defaultValue;
  float value;
  std::string text;
};

// Indexes are fixed: process reads Level, Mode, Flag and Copy_Input as 0, 1, 2 and 6, Picture at 4
// is hidden, and Two_Words at 5 has the range 0 to 40.
Param params[] = {
    {"Level", "Level", "", FF_TYPE_STANDARD, 0.25f, 0.0f, ""},
    {"Mode", "Mode", "", FF_TYPE_OPTION, 0.0f, 0.0f, ""},
    {"Flag", "Flag", "", FF_TYPE_BOOLEAN, 0.0f, 0.0f, ""},
    {"Caption", "Caption", "", FF_TYPE_TEXT, 0.0f, 0.0f, "hello"},
    {"Picture", "Picture", "Extras", FF_TYPE_FILE, 0.0f, 0.0f, ""},
    {"Two_Words", "Two Words", "Extras", FF_TYPE_STANDARD, 34.0f, 0.0f, ""},
    {"Copy_Input", "Copy Input", "", FF_TYPE_BOOLEAN, 0.0f, 0.0f, ""},
};
// Counted from the array, so every bounds check follows its length.
constexpr FFUInt32 kParamCount = sizeof params / sizeof params[0];
// Names of Mode's three elements, whose values are 0, 1 and 2.
const char* const kModes[] = {"Alpha", "Beta", "Gamma"};
// The two file extensions offered for Picture.
const char* const kExtensions[] = {"png", "jpg"};

// The identity of an FFGL 2.1 effect; the name is given as characters without a terminator.
PluginInfoStruct info = {
    2, 1, {'T', 'V', 'F', 'X'}, {'H', 'o', 's', 't', ' ', 'F', 'i', 'x', 't', 'u', 'r', 'e'}, FF_EFFECT};
// In FFGL's field order: plugin version 3.7, description, about text, and no extended data block.
PluginExtendedInfoStruct extended = {3, 7, "fixture", "for tests", 0, nullptr};
// Its address is the only instance ID this plugin hands out, and every per-instance call is
// checked against it.
int instance_token;

// The pointer is cleared first, so the bytes the 32-bit value does not cover read as zero when the
// host reads the union as a pointer.
FFMixed uint_answer(FFUInt32 value) {
  FFMixed m;
  m.PointerValue = nullptr;
  m.UIntValue = value;
  return m;
}
FFMixed pointer_answer(const void* p) {
  FFMixed m;
  m.PointerValue = const_cast<void*>(p);
  return m;
}
// Floats cross the ABI as their bit pattern in UIntValue; 0.25f travels as 0x3E800000.
FFMixed float_answer(float value) {
  FFUInt32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return uint_answer(bits);
}
// The inverse of float_answer: it reads a float from the bits of UIntValue.
float float_input(FFMixed m) {
  float value;
  std::memcpy(&value, &m.UIntValue, sizeof value);
  return value;
}
// Text and file parameters carry a string rather than a float.
bool is_text(const Param& p) { return p.type == FF_TYPE_TEXT || p.type == FF_TYPE_FILE; }

// field picks which string, group or displayName, is copied into the host's buffer, at most
// maxToWrite bytes; a parameter number past the end fails.
FFMixed copy_string(FFMixed input, const char* Param::*field) {
  auto* request = static_cast<GetStringStruct*>(input.PointerValue);
  if (request->parameterNumber >= kParamCount) return uint_answer(FF_FAIL);
  std::strncpy(request->stringBuffer, params[request->parameterNumber].*field, request->maxToWrite);
  return uint_answer(FF_SUCCESS);
}

// The image part of the input texture, pixel for pixel, into the host framebuffer.
void copy_input(const FFGLTextureStruct& input, GLuint host_framebuffer) {
  GLuint source = 0;
  glGenFramebuffers(1, &source);
  // A temporary read framebuffer over the input texture, so that the texture can be the source of
  // a blit.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.Handle, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, host_framebuffer);
  const GLint w = static_cast<GLint>(input.Width), h = static_cast<GLint>(input.Height);
  // Only Width by Height from the origin is copied, not the hardware size, and with no scaling, so
  // GL_NEAREST keeps every pixel exact.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Binds the host framebuffer to both targets again, leaving the same state that the colour path
  // of process leaves.
  glBindFramebuffer(GL_FRAMEBUFFER, host_framebuffer);
  glDeleteFramebuffers(1, &source);
}

FFMixed process(const ProcessOpenGLStruct* frame) {
  // An effect with no first input texture cannot run.
  if (frame->numInputTextures < 1 || !frame->inputTextures[0]) return uint_answer(FF_FAIL);
  const FFGLTextureStruct* t = frame->inputTextures[0];
  // Printed so a test can check both the image size and the texture size the host chose.
  std::printf("process %ux%u hardware %ux%u\n", t->Width, t->Height, t->HardwareWidth, t->HardwareHeight);
  // FIXTURE_PROCESS_MS makes every frame take at least that long, as a heavy effect on a slow
  // machine does, so a test can rely on time passing between frames.
  if (const char* ms = std::getenv("FIXTURE_PROCESS_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  // Index 6 is Copy_Input.
  if (params[6].value != 0.0f) {
    copy_input(*t, frame->HostFBO);
    return uint_answer(FF_SUCCESS);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frame->HostFBO);
  // Red is Level, green is Mode halved and blue is Flag; Mode 1, Beta, clears to green 0.5, and
  // Gamma clears to green 1.0.
  glClearColor(params[0].value, params[1].value / 2.0f, params[2].value, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return uint_answer(FF_SUCCESS);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed input,
                                                                   FFInstanceID instance) {
  // For most codes the input is a parameter or capability number; codes that pass a struct read
  // input.PointerValue instead and ignore index.
  const FFUInt32 index = input.UIntValue;
  // These codes need no instance: the plugin's identity, its parameter descriptions and
  // instantiation itself.
  switch (code) {
    case FF_GET_INFO: return pointer_answer(&info);
    case FF_INITIALISE_V2:
    // Both print their code, so tests can see that initialisation was matched by deinitialisation.
    case FF_DEINITIALISE: std::printf("call %u\n", code); return uint_answer(FF_SUCCESS);
    case FF_GET_EXTENDED_INFO: return pointer_answer(&extended);
    case FF_GET_PLUGIN_CAPS:
      // Set-time and the minimum and maximum input frames answer 1, which for the two frame counts
      // means one input; every other capability answers 0.
      return uint_answer(
          index == FF_CAP_SET_TIME || index == FF_CAP_MINIMUM_INPUT_FRAMES || index == FF_CAP_MAXIMUM_INPUT_FRAMES ? 1
                                                                                                                   : 0);
    case FF_GET_NUM_PARAMETERS: return uint_answer(kParamCount);
    case FF_GET_PARAMETER_NAME: return index < kParamCount ? pointer_answer(params[index].name) : uint_answer(FF_FAIL);
    case FF_GET_PARAMETER_TYPE: return uint_answer(index < kParamCount ? params[index].type : FF_FAIL);
    case FF_GET_PARAMETER_USAGE: return uint_answer(FF_USAGE_STANDARD);
    // Every parameter is visible except Picture.
    case FF_GET_PARAM_VISIBILITY: return uint_answer(index != 4);
    case FF_GET_PARAMETER_DEFAULT:
      if (index >= kParamCount) return uint_answer(FF_FAIL);
      // Text parameters give their current string as the default, so after a set the default
      // changes too.
      return is_text(params[index]) ? pointer_answer(params[index].text.c_str())
                                    : float_answer(params[index].defaultValue);
    case FF_GET_RANGE: {
      auto* range = static_cast<GetRangeStruct*>(input.PointerValue);
      // The index is not checked: every parameter gets 0 to 1 except Two_Words, whose default of
      // 34 lies in 0 to 40.
      range->range = {0.0f, range->parameterNumber == 5 ? 40.0f : 1.0f};
      return uint_answer(FF_SUCCESS);
    }
    // Only Mode has elements.
    case FF_GET_NUM_PARAMETER_ELEMENTS: return uint_answer(index == 1 ? 3 : 0);
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE: {
      const auto* which = static_cast<GetParameterElementNameStruct*>(input.PointerValue);
      if (which->ParameterNumber != 1 || which->ElementNumber >= 3) return uint_answer(FF_FAIL);
      // An element's value is its index as a float.
      return code == FF_GET_PARAMETER_ELEMENT_NAME ? pointer_answer(kModes[which->ElementNumber])
                                                   : float_answer(static_cast<float>(which->ElementNumber));
    }
    // Only Picture has extensions.
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS: return uint_answer(index == 4 ? 2 : 0);
    case FF_GET_FILE_PARAMETER_EXTENSION: {
      const auto* which = static_cast<GetFileParameterExtensionStruct*>(input.PointerValue);
      if (which->ParameterNumber != 4 || which->ExtensionNumber >= 2) return uint_answer(FF_FAIL);
      return pointer_answer(kExtensions[which->ExtensionNumber]);
    }
    case FF_GET_PARAMETER_GROUP: return copy_string(input, &Param::group);
    case FF_GET_PARAMETER_DISPLAY_NAME: return copy_string(input, &Param::displayName);
    case FF_INSTANTIATE_GL: {
      const auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
      // Printed in the same call form as the initialise and deinitialise lines, together with the
      // viewport the host gave.
      std::printf("call 18 viewport %ux%u\n", viewport->width, viewport->height);
#ifdef FIXTURE_FAIL_INSTANTIATE
      return uint_answer(FF_FAIL);
#else
      // GL entry points are loaded before any GL call is made.
      if (!gl::load_entry_points()) return uint_answer(FF_FAIL);
      // Each instantiation resets numeric values to their defaults; strings keep whatever was last
      // set.
      for (Param& p : params) p.value = p.defaultValue;
      return pointer_answer(&instance_token);
#endif
    }
    default: break;
  }
  // Every code below needs the instance returned by FF_INSTANTIATE_GL.
  if (instance != &instance_token) return uint_answer(FF_FAIL);
  switch (code) {
    case FF_DEINSTANTIATE_GL: std::printf("call 19\n"); return uint_answer(FF_SUCCESS);
    case FF_SET_PARAMETER: {
      const auto* set = static_cast<const SetParameterStruct*>(input.PointerValue);
      if (set->ParameterNumber >= kParamCount) return uint_answer(FF_FAIL);
      Param& p = params[set->ParameterNumber];
      if (is_text(p)) {
        // The host's string is copied, so its buffer need not outlive the call.
        p.text = static_cast<const char*>(set->NewParameterValue.PointerValue);
        std::printf("set %s \"%s\"\n", p.name, p.text.c_str());
      } else {
        // Like a range parameter of a real layer, Level keeps to its range.
        p.value = float_input(set->NewParameterValue);
        // The log below prints the value as sent, while FF_GET_PARAMETER then returns the clamped
        // one; Level=3 logs 3 and reads back 1.
        if (set->ParameterNumber == 0 && p.value > 1.0f) p.value = 1.0f;
        std::printf("set %s %g\n", p.name, float_input(set->NewParameterValue));
      }
      return uint_answer(FF_SUCCESS);
    }
    case FF_GET_PARAMETER:
      // Text and file parameters have no float value to return.
      return index < kParamCount && !is_text(params[index]) ? float_answer(params[index].value) : uint_answer(FF_FAIL);
    case FF_SET_TIME:
      // The time arrives as a pointer to a double, not in the union itself.
      std::printf("time %g\n", *static_cast<const double*>(input.PointerValue));
      return uint_answer(FF_SUCCESS);
    case FF_SET_BEATINFO: {
      const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
      std::printf("beat %g %g\n", beat->bpm, beat->barPhase);
      return uint_answer(FF_SUCCESS);
    }
    case FF_RESIZE: {
      const auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
      std::printf("resize %ux%u\n", viewport->width, viewport->height);
      return uint_answer(FF_SUCCESS);
    }
    case FF_PROCESS_OPENGL: return process(static_cast<const ProcessOpenGLStruct*>(input.PointerValue));
    // Unknown codes fail.
    default: return uint_answer(FF_FAIL);
  }
}
