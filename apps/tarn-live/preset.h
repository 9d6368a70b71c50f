// Presets: every parameter's value saved as JSON by parameter name, so a preset still loads after
// the plugin adds or reorders parameters.
//   {"plugin": "Tarn Vistara", "parameters": {"Style": "Surveillance", "Tint": 0.8, "Labels": true}}
// Options are saved by element name, booleans as true/false, text and file values as strings.
#pragma once

#include <string>
#include <vector>

#include "hosting/params.h"

namespace tarn_live {

// A parameter's current value as the plugin holds it: the number, or the text of a text or file
// parameter.
struct ParamValue {
  float number = 0.0f;
  std::string text;
};

// values[i] belongs to params[i].
std::string preset_text(const std::string& plugin_name, const std::vector<hosting::ParamInfo>& params,
                        const std::vector<ParamValue>& values);

// Checks the whole preset before anything is applied: throws with every problem (unknown parameter,
// value of the wrong type, number outside the parameter's range, unknown option element) in one
// message, so a preset is applied entirely or not at all.
std::vector<hosting::ParamSetting> parse_preset(const std::vector<hosting::ParamInfo>& params, const std::string& text);

std::vector<hosting::ParamSetting> read_preset_file(const std::vector<hosting::ParamInfo>& params,
                                                    const std::string& path);
void write_preset_file(const std::string& path, const std::string& text);

}  // namespace tarn_live
