/*
 * Turns one ParamDefinition row into the ffgl parameter object its kind names, then attaches the
 * row's group and tooltip. make_bare_param builds the object and make_param describes it, passing
 * an empty string wherever the row's group or tooltip is null.
 */
#include "framework/param_table.h"

#include <algorithm>

namespace framework {

namespace {

std::unique_ptr<ffgl::Param> make_bare_param(const ParamDefinition& definition) {
  switch (definition.kind) {
    case ParamKind::range:
      return std::make_unique<ffgl::ParamRange>(definition.name, definition.value, definition.min, definition.max);
    case ParamKind::option: {
      Names elements = definition.names();
      const size_t index = static_cast<size_t>(definition.value);
      // An option's default index is clamped to the last element: index 5 with three elements
      // gives 2, and with no elements it is 0.
      const size_t limited = elements.empty() ? 0 : std::min(index, elements.size() - 1);
      // The option gets explicit element values only when the row supplies a values function.
      if (definition.values) {
        return std::make_unique<ffgl::ParamOption>(definition.name, std::move(elements), definition.values(), limited);
      }
      return std::make_unique<ffgl::ParamOption>(definition.name, std::move(elements), limited);
    }
    case ParamKind::toggle: return std::make_unique<ffgl::ParamBool>(definition.name, definition.value > 0.5f);
    case ParamKind::text: return std::make_unique<ffgl::ParamText>(definition.name, definition.text);
    case ParamKind::file:
      return std::make_unique<ffgl::ParamFile>(definition.name, definition.text, definition.names());
  }
  // Reached only by a kind outside the enum; make_param then returns null without describing it.
  return nullptr;
}

}  // namespace

std::unique_ptr<ffgl::Param> make_param(const ParamDefinition& definition) {
  std::unique_ptr<ffgl::Param> param = make_bare_param(definition);
  if (param) param->describe(definition.group ? definition.group : "", definition.tooltip ? definition.tooltip : "");
  return param;
}

}  // namespace framework
