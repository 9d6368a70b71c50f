/*
 * Answers every plugMain call through Dispatcher. call wraps answer so that nothing thrown
 * escapes. Parameter queries go to the instance named by the id, or with a null id to the
 * describing instance made by FF_INITIALISE_V2. Per-frame calls go only to live GL instances, and
 * the remaining codes are answered from the description. GL instances sit in instances_ keyed by
 * their own address, which is also the id returned to the host. Texts returned by pointer are kept
 * in member strings so they outlive the call.
 */
#include "ffgl/dispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ffgl/mixed.h"

namespace ffgl {
namespace {

// Built once, so every failing path returns the same all-bits-set word.
const FFMixed kFail = mixed_uint(FF_FAIL);
const FFMixed kSuccess = mixed_uint(FF_SUCCESS);

FFMixed result(bool ok) { return ok ? kSuccess : kFail; }

// Takes the pointer half of the input as the structure a code defines; nothing checks that it is
// one.
template <class T>
T* input_struct(FFMixed input) {
  return static_cast<T*>(input.PointerValue);
}

// Hosts zero the buffer first: a text that fills it is left unterminated.
FFMixed copy_to_host(const std::string& text, const GetStringStruct* request) {
  if (!request || !request->stringBuffer) return kFail;
  // With maxToWrite 8, "Size" copies 4 bytes and puts a terminator at index 4; "Brightness" copies
  // 8 bytes and writes no terminator.
  const size_t count = std::min<size_t>(text.size(), request->maxToWrite);
  std::memcpy(request->stringBuffer, text.data(), count);
  if (count < request->maxToWrite) request->stringBuffer[count] = '\0';
  return kSuccess;
}

// Range, option and boolean values are shown as "%f" cut to 15 characters.
std::string display_number(float value) {
  // Sixteen bytes hold 15 characters and the terminator: 100000000.0f prints as
  // "100000000.000000", 16 characters, and is returned as "100000000.00000".
  char text[16];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// Codes answered from a parameter's record or value; answer lets the describing instance take them
// when no GL instance is named.
bool is_parameter_query(FFUInt32 code) {
  switch (code) {
    case FF_GET_NUM_PARAMETERS:
    case FF_GET_PARAMETER_NAME:
    case FF_GET_PARAMETER_DEFAULT:
    case FF_GET_PARAMETER_DISPLAY:
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER:
    case FF_GET_PARAMETER_TYPE:
    case FF_GET_NUM_PARAMETER_ELEMENTS:
    case FF_GET_PARAMETER_USAGE:
    case FF_GET_PLUGIN_SHORT_NAME:
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_SET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_RANGE:
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS:
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_PARAM_VISIBILITY:
    case FF_GET_PARAMETER_ELEMENT_DATA_COUNT:
    case FF_GET_PARAMETER_ELEMENT_DATA:
    case FF_GET_PARAMETER_GROUP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
    case TV_GET_PARAMETER_TOOLTIP: return true;
    default: return false;
  }
}

// Codes that only apply to a GL instance the host already holds; an id not in instances_ fails
// them.
bool is_instance_call(FFUInt32 code) {
  switch (code) {
    case FF_PROCESS_OPENGL:
    case FF_SET_TIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_BEATINFO:
    case FF_GET_PARAMETER_EVENTS: return true;
    default: return false;
  }
}

}  // namespace

Dispatcher::Dispatcher(PluginDescription description) : description_(std::move(description)) {}

// Runs when the library unloads. Instances the host left alive are destroyed without their GL
// release (their context may be gone; its objects go with it), once their threads are let go.
Dispatcher::~Dispatcher() {
  // An instance whose threads could not be let go is released from its pointer instead of
  // destroyed, so its destructor never runs; the others are destroyed with the map.
  for (auto& entry : instances_) {
    if (!entry.second->releaseThreads()) entry.second.release();
  }
}

FFMixed Dispatcher::call(FFUInt32 functionCode, FFMixed input, FFInstanceID instance) noexcept {
  // call is noexcept, so an exception reaching it would end the process; catching everything here
  // turns any of them into FF_FAIL.
  try {
    return answer(functionCode, input, instance);
  } catch (...) {
    return kFail;
  }
}

CFFGLPlugin* Dispatcher::instance(FFInstanceID id) const {
  auto it = instances_.find(id);
  return it == instances_.end() ? nullptr : it->second.get();
}

FFMixed Dispatcher::answer(FFUInt32 code, FFMixed input, FFInstanceID id) {
  if (is_parameter_query(code)) {
    // Before any GL instance exists the describing instance answers.
    CFFGLPlugin* plugin = id ? instance(id) : describing_.get();
    return plugin ? answerParameterQuery(code, input, *plugin) : kFail;
  }
  if (is_instance_call(code)) {
    CFFGLPlugin* plugin = instance(id);
    return plugin ? answerInstanceCall(code, input, *plugin) : kFail;
  }
  switch (code) {
    case FF_GET_INFO: return mixed_pointer(&description_.info);
    case FF_GET_EXTENDED_INFO: return mixed_pointer(&description_.extendedInfo);
    case FF_INITIALISE_V2:
      // A repeated FF_INITIALISE_V2 keeps the existing describing instance instead of making
      // another one.
      if (!describing_) describing_ = description_.factory();
      return result(describing_ != nullptr);
    // Drops only the describing instance; GL instances stay in instances_ until they are
    // deinstantiated or the library unloads.
    case FF_DEINITIALISE: describing_.reset(); return kSuccess;
    case FF_GET_PLUGIN_CAPS: return mixed_uint(capability(input.UIntValue));
    // Input indexes count from 0: with maximumInputs 1, index 0 answers FF_TRUE and index 1 fails.
    case FF_GET_IN_PARAMETER_USAGE: return input.UIntValue < description_.maximumInputs ? mixed_uint(FF_TRUE) : kFail;
    case FF_INSTANTIATE_GL: return instantiate(input_struct<const FFGLViewportStruct>(input));
    case FF_DEINSTANTIATE_GL: return deinstantiate(id);
    case FF_GET_THUMBNAIL:
      // No thumbnail: the size is 0 by 0 and the call fails.
      if (auto* request = input_struct<GetThumbnailStruct>(input)) request->width = request->height = 0;
      return kFail;
    case FF_ENABLE_PLUGIN_CAP:
      // Only top-left texture orientation can be enabled, and it is not supported.
      return kFail;
    case FF_SET_HOSTINFO: {
      const auto* info = input_struct<const SetHostinfoStruct>(input);
      if (!info) return kFail;
      // Copied into strings, so the host's pointers need not outlive the call; a null pointer
      // becomes an empty string.
      hostName_ = info->name ? info->name : "";
      hostVersion_ = info->version ? info->version : "";
      return kSuccess;
    }
    case FF_SET_SAMPLERATE: {
      const auto* rate = input_struct<const SetSampleRateStruct>(input);
      if (!rate) return kFail;
      sampleRate_ = rate->SampleRate;
      return kSuccess;
    }
    default: return kFail;
  }
}

// The input-frame capabilities answer with the count itself; any code not listed answers
// unsupported.
FFUInt32 Dispatcher::capability(FFUInt32 code) const {
  switch (code) {
    case FF_CAP_SET_TIME: return description_.supportsSetTime ? FF_SUPPORTED : FF_UNSUPPORTED;
    case FF_CAP_MINIMUM_INPUT_FRAMES: return description_.minimumInputs;
    case FF_CAP_MAXIMUM_INPUT_FRAMES: return description_.maximumInputs;
    default: return FF_UNSUPPORTED;
  }
}

FFMixed Dispatcher::answerParameterQuery(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin) {
  if (code == FF_GET_NUM_PARAMETERS) return mixed_uint(plugin.paramCount());
  if (code == FF_GET_PLUGIN_SHORT_NAME) return mixed_pointer(plugin.getShortName());
  if (code == FF_GET_RANGE) {
    auto* request = input_struct<GetRangeStruct>(input);
    if (!request) return kFail;
    const ParamRecord* record = plugin.paramRecord(request->parameterNumber);
    // An unknown parameter still gets the range 0 to 1 written into the request, but the call
    // fails.
    request->range.min = record ? record->min : 0.0f;
    request->range.max = record ? record->max : 1.0f;
    return result(record != nullptr);
  }

  // Every other query names its parameter first, either as the value itself or at the start of the
  // structure the value points at.
  FFUInt32 index = input.UIntValue;
  // For these codes the input is a pointer and the index is the first 4 bytes of the structure;
  // memcpy reads them without relying on the pointer's alignment.
  switch (code) {
    case FF_SET_PARAMETER:
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_SET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_PARAMETER_ELEMENT_DATA:
    case FF_GET_PARAMETER_GROUP:
    case FF_GET_PARAMETER_DISPLAY_NAME:
    case TV_GET_PARAMETER_TOOLTIP:
      if (!input.PointerValue) return kFail;
      std::memcpy(&index, input.PointerValue, sizeof index);
      break;
    default: break;
  }
  const ParamRecord* record = plugin.paramRecord(index);
  if (!record) return kFail;
  // Text parameters move their values as string pointers and all others as float bits, so several
  // cases below branch on this.
  const bool text = is_text_type(record->type);

  switch (code) {
    // The name is copied into nameText_ so the returned pointer stays valid after the call, until
    // the next name query.
    case FF_GET_PARAMETER_NAME: nameText_ = record->name; return mixed_pointer(nameText_.c_str());
    case FF_GET_PARAMETER_DEFAULT:
      return text ? mixed_pointer(record->defaultText.c_str()) : mixed_float(record->defaultValue);
    case FF_GET_PARAMETER_TYPE: return mixed_uint(record->type);
    case FF_GET_PARAMETER_USAGE: return mixed_uint(record->usage);
    case FF_GET_PARAM_VISIBILITY: return mixed_uint(record->visible ? FF_TRUE : FF_FALSE);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
    // Both codes answer with the same element count.
    case FF_GET_PARAMETER_ELEMENT_DATA_COUNT: return mixed_uint(static_cast<FFUInt32>(record->elements.size()));
    case FF_GET_NUM_FILE_PARAMETER_EXTENSIONS: return mixed_uint(static_cast<FFUInt32>(record->fileExtensions.size()));
    case FF_GET_PARAMETER_GROUP: return copy_to_host(record->group, input_struct<const GetStringStruct>(input));
    case FF_GET_PARAMETER_DISPLAY_NAME:
      return copy_to_host(record->displayName, input_struct<const GetStringStruct>(input));
    case TV_GET_PARAMETER_TOOLTIP: return copy_to_host(record->tooltip, input_struct<const GetStringStruct>(input));
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_PARAMETER_ELEMENT_DATA: {
      const auto* request = input_struct<const GetParameterElementNameStruct>(input);
      if (request->ElementNumber >= record->elements.size()) return kFail;
      const ParamElement& element = record->elements[request->ElementNumber];
      if (code == FF_GET_PARAMETER_ELEMENT_VALUE) return mixed_float(element.value);
      if (code == FF_GET_PARAMETER_ELEMENT_DATA) {
        // Rounds half away from zero: 2.5 gives 3 and -1.4 gives -1, and -1 is returned as the
        // 32-bit pattern 0xFFFFFFFF. NaN, infinities and values outside the int32 range give 0.
        const double rounded = std::round(static_cast<double>(element.value));
        const bool representable = std::isfinite(rounded) && std::fabs(rounded) <= 2147483647.0;
        return mixed_uint(static_cast<FFUInt32>(representable ? static_cast<int32_t>(rounded) : 0));
      }
      elementNameText_ = element.name;
      return mixed_pointer(elementNameText_.c_str());
    }
    case FF_SET_PARAMETER_ELEMENT_VALUE: {
      const auto* request = input_struct<const SetParameterElementValueStruct>(input);
      return result(
          plugin.setParamElementValue(index, request->ElementNumber, bits_float(request->NewParameterValue.UIntValue)));
    }
    case FF_GET_FILE_PARAMETER_EXTENSION: {
      const auto* request = input_struct<const GetFileParameterExtensionStruct>(input);
      if (request->ExtensionNumber >= record->fileExtensions.size()) return kFail;
      extensionText_ = record->fileExtensions[request->ExtensionNumber];
      return mixed_pointer(extensionText_.c_str());
    }
    case FF_GET_PARAMETER_DISPLAY: {
      if (text) {
        const char* value = plugin.getTextParameter(index);
        if (!value) return kFail;
        // Copied into displayText_, which keeps it until the next display query.
        displayText_ = value;
      } else {
        float value = 0;
        if (plugin.getFloatParameter(index, &value) != FF_SUCCESS) return kFail;
        displayText_ = display_number(value);
      }
      return mixed_pointer(displayText_.c_str());
    }
    case FF_SET_PARAMETER: {
      const auto* request = input_struct<const SetParameterStruct>(input);
      if (text) {
        // Both branches return the plugin's own result code rather than kSuccess or kFail.
        return mixed_uint(
            plugin.setTextParameter(index, static_cast<const char*>(request->NewParameterValue.PointerValue)));
      }
      return mixed_uint(plugin.setFloatParameter(index, bits_float(request->NewParameterValue.UIntValue)));
    }
    case FF_GET_PARAMETER: {
      if (text) {
        const char* value = plugin.getTextParameter(index);
        // Unlike float values and display text, a text value is returned as the plugin's own
        // pointer, not a copy.
        return value ? mixed_pointer(value) : kFail;
      }
      float value = 0;
      if (plugin.getFloatParameter(index, &value) != FF_SUCCESS) return kFail;
      return mixed_float(value);
    }
    default: return kFail;
  }
}

FFMixed Dispatcher::answerInstanceCall(FFUInt32 code, FFMixed input, CFFGLPlugin& plugin) {
  switch (code) {
    case FF_PROCESS_OPENGL: {
      const auto* frame = input_struct<const ProcessOpenGLStruct>(input);
      // The frame's result is the plugin's own return code.
      return frame ? mixed_uint(plugin.processOpenGL(*frame)) : kFail;
    }
    case FF_SET_TIME: {
      const auto* seconds = input_struct<const double>(input);
      if (!seconds) return kFail;
      plugin.setHostTime(*seconds);
      return kSuccess;
    }
    case FF_CONNECT: plugin.connect(); return kSuccess;
    case FF_DISCONNECT: plugin.disconnect(); return kSuccess;
    case FF_RESIZE: {
      const auto* viewport = input_struct<const FFGLViewportStruct>(input);
      if (!viewport) return kFail;
      plugin.resize(*viewport);
      return kSuccess;
    }
    case FF_SET_BEATINFO: {
      const auto* beat = input_struct<const SetBeatinfoStruct>(input);
      if (!beat) return kFail;
      plugin.setBeatInfo(beat->bpm, beat->barPhase);
      return kSuccess;
    }
    case FF_GET_PARAMETER_EVENTS: {
      auto* request = input_struct<GetParamEventsStruct>(input);
      if (!request) return kFail;
      // First step of a two-step exchange: a null array asks for the number of pending events. A
      // second call fills at most numEvents slots and sets numEvents to the count takeParamEvents
      // returns.
      if (!request->events) return mixed_uint(plugin.pendingParamEventCount());
      request->numEvents = plugin.takeParamEvents(request->events, request->numEvents);
      return kSuccess;
    }
    default: return kFail;
  }
}

FFMixed Dispatcher::instantiate(const FFGLViewportStruct* viewport) {
  if (!viewport) return kFail;
  std::unique_ptr<CFFGLPlugin> plugin = description_.factory();
  if (!plugin) return kFail;
  // Every parameter is set to its declared default before initGL, so the instance begins from
  // those values.
  for (FFUInt32 i = 0; i < plugin->paramCount(); ++i) {
    const ParamRecord& record = *plugin->paramRecord(i);
    if (is_text_type(record.type)) {
      plugin->setTextParameter(i, record.defaultText.c_str());
    } else {
      plugin->setFloatParameter(i, record.defaultValue);
    }
  }
  // The slot is made first so that a live GL instance is never left without an owner.
  CFFGLPlugin* raw = plugin.get();
  std::unique_ptr<CFFGLPlugin>& slot = instances_[raw];
  slot = std::move(plugin);
  // On failure, the erase destroys the instance through its unique_ptr without calling deInitGL.
  if (raw->initGL(*viewport) != FF_SUCCESS) {
    instances_.erase(raw);
    return kFail;
  }
  return mixed_pointer(raw);
}

FFMixed Dispatcher::deinstantiate(FFInstanceID id) {
  auto it = instances_.find(id);
  if (it == instances_.end()) return kFail;
  // Moved out and erased first, so the id has left the map before any plugin code runs; the
  // instance is destroyed when this function returns.
  const std::unique_ptr<CFFGLPlugin> plugin = std::move(it->second);
  instances_.erase(it);
  // A connected instance is disconnected before its GL objects are released.
  if (plugin->connected()) plugin->disconnect();
  return mixed_uint(plugin->deInitGL());
}

}  // namespace ffgl
