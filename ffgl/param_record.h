// What the host is told about one parameter slot.
#pragma once

#include <string>
#include <vector>

#include "ffgl/abi.h"

namespace ffgl {

struct ParamElement {
  std::string name;
  float value = 0;
};

struct ParamRecord {
  std::string name;         // also the GLSL uniform's name
  std::string displayName;  // what the host shows
  std::string group;
  std::string tooltip;  // one line for a host to show on hover
  FFUInt32 usage = FF_USAGE_STANDARD;
  FFUInt32 type = FF_TYPE_STANDARD;
  float defaultValue = 0;
  std::string defaultText;  // text and file parameters
  float min = 0, max = 1;
  bool visible = true;
  std::vector<ParamElement> elements;
  std::vector<std::string> fileExtensions;
};

inline bool is_text_type(FFUInt32 type) { return type == FF_TYPE_TEXT || type == FF_TYPE_FILE; }

}  // namespace ffgl
