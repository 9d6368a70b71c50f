// Parameter descriptions as a host reads them before instantiating (instance null), and the
// command line's NAME=VALUE settings checked against them.
#pragma once

#include <string>
#include <vector>

#include "hosting/loaded_plugin.h"

namespace hosting {

struct OptionElement {
  std::string name;
  float value = 0.0f;
};

struct ParamInfo {
  ffgl::FFUInt32 index = 0;
  std::string name;
  std::string displayName;
  std::string group;
  std::string tooltip;  // empty unless the plugin answers this project's tooltip code
  ffgl::FFUInt32 type = 0;
  ffgl::FFUInt32 usage = 0;
  float defaultValue = 0.0f;
  std::string defaultText;  // text and file parameters
  float min = 0.0f, max = 1.0f;
  bool visible = true;
  std::vector<OptionElement> elements;  // option parameters
  std::vector<std::string> extensions;  // file parameters
};

std::vector<ParamInfo> describe_params(const Plugin& plugin);

// A short word for the parameter type code ("range", "option", "bool", "text", "file", ...).
std::string kind_name(ffgl::FFUInt32 type);
bool is_text_kind(ffgl::FFUInt32 type);

struct ParamSetting {
  const ParamInfo* param = nullptr;
  float value = 0.0f;
  std::string text;
};

// Reads "NAME=VALUE": range and bool values as numbers, options by element name or index, text
// and file values as text. Throws with a one-line reason for an unknown name or a wrong value.
ParamSetting resolve_setting(const std::vector<ParamInfo>& params, const std::string& assignment);

// Sends the value (code 8) and reads it back (code 9), noting on stderr a value the plugin
// changed under the program's name; throws when the plugin refuses it.
void apply_setting(const Instance& instance, const ParamSetting& setting, const char* program);

}  // namespace hosting
