/*
 * Prints a plugin's identity, version and capabilities as label-value lines, and its parameters as
 * a tab-separated table. The helpers in the unnamed namespace turn fixed-size name fields, type
 * codes, floats and a parameter's option elements into text. print_info queries the plugin through
 * its call interface while it prints; print_params works only from the ParamInfo list it is given.
 */
#include "hosting/report.h"

#include <cstring>
#include <string>

namespace hosting {

namespace {

// strnlen stops at size, so a field filled to the end with no terminating zero still yields at
// most size characters.
std::string fixed_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string type_name(ffgl::FFUInt32 type) {
  switch (type) {
    case ffgl::FF_EFFECT: return "effect";
    case ffgl::FF_SOURCE: return "source";
    case ffgl::FF_MIXER: return "mixer";
    // Codes outside the three known types print as their number, e.g. "type 7".
    default: return "type " + std::to_string(type);
  }
}

std::string number(float value) {
  char text[32];
  // %g drops trailing zeros: 0.5 prints as "0.5", 1000000 as "1e+06".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string extras(const ParamInfo& p) {
  std::string text;
  for (const OptionElement& element : p.elements) {
    // Elements come first as name=value, then extensions, all joined by "; ", e.g. "Off=0; On=1;
    // ext".
    text += (text.empty() ? "" : "; ") + element.name + "=" + number(element.value);
  }
  for (const std::string& extension : p.extensions) text += (text.empty() ? "" : "; ") + extension;
  return text;
}

}  // namespace

void print_info(const Plugin& plugin, FILE* out) {
  auto line = [out](const char* label, const std::string& value) {
    // Labels are left-aligned in 30 columns so the values line up.
    std::fprintf(out, "%-30s%s\n", label, value.c_str());
  };
  const ffgl::PluginInfoStruct& info = plugin.info();
  line("Unique ID:", fixed_text(info.PluginUniqueID, sizeof info.PluginUniqueID));
  line("Name:", fixed_text(info.PluginName, sizeof info.PluginName));
  line("Type:", type_name(info.PluginType));
  line("API:", std::to_string(info.APIMajorVersion) + "." + std::to_string(info.APIMinorVersion));

  const ffgl::FFMixed extended = plugin.call(ffgl::FF_GET_EXTENDED_INFO, mixed_uint(0));
  // The returned pointer is read only when the call did not fail.
  if (is_failure(extended)) {
    line("Version:", "(no extended information)");
  } else {
    const auto* ext = static_cast<const ffgl::PluginExtendedInfoStruct*>(extended.PointerValue);
    line("Version:", std::to_string(ext->PluginMajorVersion) + "." + std::to_string(ext->PluginMinorVersion));
    line("Description:", ext->Description ? ext->Description : "");
    line("About:", ext->About ? ext->About : "");
    line("Extended data:", std::to_string(ext->FreeFrameExtendedDataSize) + " bytes");
  }

  auto capability = [&](ffgl::FFUInt32 cap) { return plugin.call_uint(ffgl::FF_GET_PLUGIN_CAPS, cap); };
  // Only an answer equal to FF_SUPPORTED counts as yes; each use asks the plugin again.
  auto yes_no = [&](ffgl::FFUInt32 cap) { return capability(cap) == ffgl::FF_SUPPORTED ? "yes" : "no"; };
  line("Minimum inputs:", std::to_string(capability(ffgl::FF_CAP_MINIMUM_INPUT_FRAMES)));
  line("Maximum inputs:", std::to_string(capability(ffgl::FF_CAP_MAXIMUM_INPUT_FRAMES)));
  line("Set time:", yes_no(ffgl::FF_CAP_SET_TIME));
  line("Top-left texture orientation:", yes_no(ffgl::FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION));
}

void print_params(const std::vector<ParamInfo>& params, FILE* out) {
  std::fprintf(out, "index\tname\tdisplay name\tgroup\tkind\tdefault\trange\tvisible\tusage\telements/extensions\n");
  for (const ParamInfo& p : params) {
    // Text kinds show their default text in quotes, the others their numeric default.
    const std::string defaultText = is_text_kind(p.type) ? "\"" + p.defaultText + "\"" : number(p.defaultValue);
    // The range is one column, min..max, so each row has the header's ten columns.
    std::fprintf(out, "%u\t%s\t%s\t%s\t%s\t%s\t%s..%s\t%s\t%u\t%s\n", p.index, p.name.c_str(), p.displayName.c_str(),
                 p.group.c_str(), kind_name(p.type).c_str(), defaultText.c_str(), number(p.min).c_str(),
                 number(p.max).c_str(), p.visible ? "yes" : "no", p.usage, extras(p).c_str());
  }
}

}  // namespace hosting
