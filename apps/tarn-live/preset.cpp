/*
 * Turns parameter values into JSON preset text keyed by parameter name, and preset text back into
 * a list of checked settings. preset_text walks params and values in step and skips buffer and
 * event parameters. parse_preset looks each JSON key up by name and runs check on its value. It
 * gathers every problem and throws once, so it returns settings only when all entries pass. The
 * file functions wrap these two and put the path into their error messages.
 */
#include "apps/tarn-live/preset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tarn_live {

using hosting::ParamInfo;
using hosting::ParamSetting;
using nlohmann::json;

namespace {

// Buffer and event parameters are never written to a preset, and check rejects them when a preset
// names them.
bool saved(const ParamInfo& p) { return p.type != ffgl::FF_TYPE_BUFFER && p.type != ffgl::FF_TYPE_EVENT; }

std::string number_text(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The shortest decimal that reads back as the same float, so a preset shows 0.45, not 0.449999988.
double shortest(float value) {
  char text[32];
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
  }
  // When no precision up to 8 digits reads back exactly, the float is returned widened as it is.
  return value;
}

// Checks one entry; answers the problem, or empty with *setting filled.
std::string check(const ParamInfo& p, const json& value, ParamSetting* setting) {
  const std::string name = "'" + p.name + "'";
  // The param is set before any check, so it names the parameter even when a problem is returned
  // and the caller drops the setting.
  setting->param = &p;
  if (!saved(p)) return name + " cannot be set from a preset";
  if (hosting::is_text_kind(p.type)) {
    if (!value.is_string()) return name + " needs a text";
    setting->text = value.get<std::string>();
    return "";
  }
  if (p.type == ffgl::FF_TYPE_OPTION) {
    if (value.is_string()) {
      // The first element whose name matches wins.
      for (const hosting::OptionElement& element : p.elements) {
        if (element.name == value.get<std::string>()) {
          setting->value = element.value;
          return "";
        }
      }
      return name + " has no element '" + value.get<std::string>() + "'";
    }
    // An integer is taken as an index into elements, 0 to size-1; 2 with three elements picks
    // elements[2].value.
    if (value.is_number_integer() && value.get<long long>() >= 0 &&
        value.get<long long>() < static_cast<long long>(p.elements.size())) {
      setting->value = p.elements[static_cast<size_t>(value.get<long long>())].value;
      return "";
    }
    return name + " needs one of its element names";
  }
  if (p.type == ffgl::FF_TYPE_BOOLEAN) {
    if (value.is_boolean()) {
      setting->value = value.get<bool>() ? 1.0f : 0.0f;
      return "";
    }
    // Besides true and false, the numbers 0 and 1 are accepted; 0.5 is refused.
    if (value.is_number() && (value.get<double>() == 0.0 || value.get<double>() == 1.0)) {
      setting->value = static_cast<float>(value.get<double>());
      return "";
    }
    return name + " needs true or false";
  }
  if (!value.is_number()) return name + " needs a number";
  const double number = value.get<double>();
  // The range is inclusive, and NaN and infinity are refused. With min 0 and max 1, a value of 1.5
  // gives "'Tint' = 1.5 is outside its range 0..1".
  if (!std::isfinite(number) || number < p.min || number > p.max) {
    return name + " = " + number_text(number) + " is outside its range " + number_text(p.min) + ".." +
           number_text(p.max);
  }
  setting->value = static_cast<float>(number);
  return "";
}

}  // namespace

// values[i] is read for every i below params.size(), so values must be at least that long.
std::string preset_text(const std::string& plugin_name, const std::vector<ParamInfo>& params,
                        const std::vector<ParamValue>& values) {
  json parameters = json::object();
  for (size_t i = 0; i < params.size(); ++i) {
    const ParamInfo& p = params[i];
    const ParamValue& v = values[i];
    if (!saved(p)) continue;
    if (hosting::is_text_kind(p.type)) {
      parameters[p.name] = v.text;
    } else if (p.type == ffgl::FF_TYPE_BOOLEAN) {
      parameters[p.name] = v.number != 0.0f;
    } else if (p.type == ffgl::FF_TYPE_OPTION) {
      // The option is stored by the name of the element whose value equals the number, the last
      // such element if several do. With no match, the rounded number is stored.
      json chosen = static_cast<int>(std::lround(v.number));
      for (const hosting::OptionElement& element : p.elements) {
        if (element.value == v.number) chosen = element.name;
      }
      parameters[p.name] = chosen;
    } else {
      parameters[p.name] = shortest(v.number);
    }
  }
  // nlohmann keeps keys sorted; the file stays readable and diffs well.
  return json{{"plugin", plugin_name}, {"parameters", parameters}}.dump(2) + "\n";
}

std::vector<ParamSetting> parse_preset(const std::vector<ParamInfo>& params, const std::string& text) {
  // Parsing with exceptions off returns a discarded value on a syntax error, which is turned into
  // the message below.
  const json preset = json::parse(text, nullptr, false);
  if (preset.is_discarded()) throw std::runtime_error("not valid JSON");
  if (!preset.is_object() || !preset.contains("parameters") || !preset["parameters"].is_object()) {
    throw std::runtime_error("no \"parameters\" object");
  }
  std::vector<ParamSetting> settings;
  std::string problems;
  for (const auto& [name, value] : preset["parameters"].items()) {
    const ParamInfo* param = nullptr;
    // A linear search by name; if two parameters share a name, the later one is taken.
    for (const ParamInfo& p : params) {
      if (p.name == name) param = &p;
    }
    ParamSetting setting;
    const std::string problem = param ? check(*param, value, &setting) : "unknown parameter '" + name + "'";
    if (problem.empty()) {
      settings.push_back(setting);
    } else {
      // Problems are joined with "; " into the single message thrown below.
      problems += (problems.empty() ? "" : "; ") + problem;
    }
  }
  if (!problems.empty()) throw std::runtime_error(problems);
  return settings;
}

std::vector<ParamSetting> read_preset_file(const std::vector<ParamInfo>& params, const std::string& path) {
  // The whole file is read through rdbuf before parsing.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read preset '" + path + "'");
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return parse_preset(params, text.str());
  } catch (const std::runtime_error& problem) {
    throw std::runtime_error("preset '" + path + "': " + problem.what());
  }
}

void write_preset_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // close flushes, so checking the stream afterwards catches failures from opening, writing or
  // flushing.
  if (!file) throw std::runtime_error("cannot write preset '" + path + "'");
}

}  // namespace tarn_live
