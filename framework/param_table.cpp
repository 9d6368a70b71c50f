#include "framework/param_table.h"

#include <algorithm>

namespace framework {

std::unique_ptr<ffgl::Param> make_param(const ParamSpec& spec) {
  switch (spec.kind) {
    case ParamKind::range: return std::make_unique<ffgl::ParamRange>(spec.name, spec.value, spec.min, spec.max);
    case ParamKind::option: {
      Names elements = spec.names();
      const size_t index = static_cast<size_t>(spec.value);
      const size_t limited = elements.empty() ? 0 : std::min(index, elements.size() - 1);
      return std::make_unique<ffgl::ParamOption>(spec.name, std::move(elements), limited);
    }
    case ParamKind::toggle: return std::make_unique<ffgl::ParamBool>(spec.name, spec.value > 0.5f);
    case ParamKind::text: return std::make_unique<ffgl::ParamText>(spec.name, spec.text);
    case ParamKind::file: return std::make_unique<ffgl::ParamFile>(spec.name, spec.text, spec.names());
  }
  return nullptr;
}

}  // namespace framework
