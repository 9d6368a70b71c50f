/*
 * Reads a plugin's parameter descriptions through plugMain codes and turns command-line NAME=VALUE
 * text into checked settings for them. describe_params asks for each index's names, type, default,
 * range and visibility, plus option elements and file extensions, without an instance.
 * resolve_setting looks the name up in that list and converts the value according to the type. The
 * ParamSetting it returns points into the list, so the vector must outlive it unchanged.
 * apply_setting sends the value to one instance and reads numbers back.
 */
#include "hosting/params.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace hosting {

using ffgl::FFUInt32;

namespace {

// A failed query gives an empty text rather than an error, so optional strings such as the tooltip
// simply stay empty.
std::string string_query(const Plugin& plugin, FFUInt32 code, FFUInt32 index) {
  // Hosts zero the buffer: a text that fills it comes back unterminated.
  char buffer[256] = {};
  ffgl::GetStringStruct request{index, buffer, sizeof buffer};
  if (plugin.call(code, &request).UIntValue != ffgl::FF_SUCCESS) return "";
  // strnlen stops at the buffer's end, so a 256-character answer with no terminator yields 256
  // characters and reads nothing past the buffer.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

bool parse_number(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  // The whole text must be a number: "0.5x" stops at 'x' and fails, and "inf" or "nan" parse but
  // are rejected by isfinite.
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

std::string element_list(const ParamInfo& param) {
  std::string list;
  // Joins the element names for error messages: elements A, B and C give "A, B, C".
  for (const OptionElement& element : param.elements) list += (list.empty() ? "" : ", ") + element.name;
  return list;
}

}  // namespace

std::string kind_name(FFUInt32 type) {
  switch (type) {
    case ffgl::FF_TYPE_BOOLEAN: return "bool";
    case ffgl::FF_TYPE_EVENT: return "event";
    case ffgl::FF_TYPE_RED: return "red";
    case ffgl::FF_TYPE_GREEN: return "green";
    case ffgl::FF_TYPE_BLUE: return "blue";
    case ffgl::FF_TYPE_XPOS: return "x";
    case ffgl::FF_TYPE_YPOS: return "y";
    case ffgl::FF_TYPE_STANDARD: return "range";
    case ffgl::FF_TYPE_OPTION: return "option";
    case ffgl::FF_TYPE_BUFFER: return "buffer";
    case ffgl::FF_TYPE_INTEGER: return "integer";
    case ffgl::FF_TYPE_FILE: return "file";
    case ffgl::FF_TYPE_TEXT: return "text";
    case ffgl::FF_TYPE_HUE: return "hue";
    case ffgl::FF_TYPE_SATURATION: return "saturation";
    case ffgl::FF_TYPE_BRIGHTNESS: return "brightness";
    case ffgl::FF_TYPE_ALPHA: return "alpha";
    // An unknown code still gets a word, such as "type 42", so messages always name a kind.
    default: return "type " + std::to_string(type);
  }
}

bool is_text_kind(FFUInt32 type) { return type == ffgl::FF_TYPE_TEXT || type == ffgl::FF_TYPE_FILE; }

std::vector<ParamInfo> describe_params(const Plugin& plugin) {
  std::vector<ParamInfo> params;
  const FFUInt32 count = plugin.call_uint(ffgl::FF_GET_NUM_PARAMETERS, 0);
  // A failed count query means no parameters rather than an error.
  if (count == ffgl::FF_FAIL) return params;
  for (FFUInt32 i = 0; i < count; ++i) {
    ParamInfo p;
    p.index = i;
    p.name = text_of(plugin.call(ffgl::FF_GET_PARAMETER_NAME, mixed_uint(i)));
    p.displayName = string_query(plugin, ffgl::FF_GET_PARAMETER_DISPLAY_NAME, i);
    p.group = string_query(plugin, ffgl::FF_GET_PARAMETER_GROUP, i);
    p.tooltip = string_query(plugin, ffgl::TV_GET_PARAMETER_TOOLTIP, i);
    p.type = plugin.call_uint(ffgl::FF_GET_PARAMETER_TYPE, i);
    p.usage = plugin.call_uint(ffgl::FF_GET_PARAMETER_USAGE, i);
    // The default arrives as one mixed value, read as a text pointer for text and file kinds and
    // as a float for every other kind.
    const ffgl::FFMixed defaultValue = plugin.call(ffgl::FF_GET_PARAMETER_DEFAULT, mixed_uint(i));
    if (is_text_kind(p.type)) {
      p.defaultText = text_of(defaultValue);
    } else {
      p.defaultValue = float_of(defaultValue);
    }
    // Without a successful answer, p keeps its 0..1 range.
    ffgl::GetRangeStruct range{i, {0.0f, 1.0f}};
    if (plugin.call(ffgl::FF_GET_RANGE, &range).UIntValue == ffgl::FF_SUCCESS) {
      p.min = range.range.min;
      p.max = range.range.max;
    }
    p.visible = plugin.call_uint(ffgl::FF_GET_PARAM_VISIBILITY, i) == ffgl::FF_TRUE;
    if (p.type == ffgl::FF_TYPE_OPTION) {
      const FFUInt32 elements = plugin.call_uint(ffgl::FF_GET_NUM_PARAMETER_ELEMENTS, i);
      // A failed element count ends the loop at once, leaving the option with no elements.
      for (FFUInt32 e = 0; elements != ffgl::FF_FAIL && e < elements; ++e) {
        ffgl::GetParameterElementNameStruct which{i, e};
        OptionElement element;
        element.name = text_of(plugin.call(ffgl::FF_GET_PARAMETER_ELEMENT_NAME, &which));
        element.value = float_of(plugin.call(ffgl::FF_GET_PARAMETER_ELEMENT_VALUE, &which));
        p.elements.push_back(element);
      }
    }
    if (p.type == ffgl::FF_TYPE_FILE) {
      const FFUInt32 extensions = plugin.call_uint(ffgl::FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, i);
      for (FFUInt32 e = 0; extensions != ffgl::FF_FAIL && e < extensions; ++e) {
        ffgl::GetFileParameterExtensionStruct which{i, e};
        p.extensions.push_back(text_of(plugin.call(ffgl::FF_GET_FILE_PARAMETER_EXTENSION, &which)));
      }
    }
    params.push_back(p);
  }
  return params;
}

ParamSetting resolve_setting(const std::vector<ParamInfo>& params, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos) throw std::runtime_error("--param needs NAME=VALUE, not '" + assignment + "'");
  const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  ParamSetting setting;
  for (const ParamInfo& p : params) {
    // The loop does not stop at a match, so when names repeat, the last parameter with that name
    // is chosen.
    if (p.name == name) setting.param = &p;
  }
  if (!setting.param) throw std::runtime_error("unknown parameter '" + name + "'");
  const ParamInfo& p = *setting.param;

  if (is_text_kind(p.type)) {
    setting.text = value;
  } else if (p.type == ffgl::FF_TYPE_OPTION) {
    // Element names are tried first, and only if none matches is the value read as an index, so an
    // element named "1" wins over index 1.
    for (const OptionElement& element : p.elements) {
      if (element.name == value) {
        setting.value = element.value;
        return setting;
      }
    }
    float index = 0.0f;
    // The index must be a whole number inside the list: with three elements, "2" picks the third,
    // while "2.5", "-1" and "3" are refused.
    if (!parse_number(value, &index) || index != std::floor(index) || index < 0 ||
        index >= static_cast<float>(p.elements.size())) {
      throw std::runtime_error("option parameter '" + name + "' has no element '" + value +
                               "' (elements: " + element_list(p) + ")");
    }
    setting.value = p.elements[static_cast<size_t>(index)].value;
  } else if (p.type == ffgl::FF_TYPE_BUFFER) {
    throw std::runtime_error("parameter '" + name + "' is an audio buffer and cannot be set");
  } else {
    // Any finite number is accepted here without comparing it to min and max; apply_setting
    // reports what the plugin actually keeps.
    if (!parse_number(value, &setting.value)) {
      throw std::runtime_error(kind_name(p.type) + " parameter '" + name + "' needs a number, not '" + value + "'");
    }
    const bool on_off = p.type == ffgl::FF_TYPE_BOOLEAN || p.type == ffgl::FF_TYPE_EVENT;
    // Booleans and events take only 0 or 1: "1.0" parses to 1 and passes, "2" is refused.
    if (on_off && setting.value != 0.0f && setting.value != 1.0f) {
      throw std::runtime_error(kind_name(p.type) + " parameter '" + name + "' needs 0 or 1, not '" + value + "'");
    }
  }
  return setting;
}

void apply_setting(const Instance& instance, const ParamSetting& setting, const char* program) {
  // For text kinds the plugin receives a pointer into setting.text, which stays valid for the
  // duration of the call.
  ffgl::SetParameterStruct set{setting.param->index, is_text_kind(setting.param->type)
                                                         ? mixed_pointer(setting.text.c_str())
                                                         : mixed_float(setting.value)};
  if (instance.call(ffgl::FF_SET_PARAMETER, &set).UIntValue != ffgl::FF_SUCCESS) {
    throw std::runtime_error("the plugin refused the value of parameter '" + setting.param->name + "'");
  }
  // Text values are not read back; only numbers are compared.
  if (is_text_kind(setting.param->type)) return;
  // Read back as a host's display would: the plugin may clamp or fall back to a default.
  const float held = float_of(instance.call(ffgl::FF_GET_PARAMETER, mixed_uint(setting.param->index)));
  // The comparison is exact: a plugin that clamps 1.5 to 1 is noted as holding 1 (set to 1.5), and
  // the run goes on.
  if (held != setting.value) {
    std::fprintf(stderr, "%s: note: the plugin holds %s = %g (set to %g)\n", program, setting.param->name.c_str(), held,
                 setting.value);
  }
}

}  // namespace hosting
