// The brand layer over the effect framework: the logo parameters (group "Logo"), an optional
// brand text parameter and font, and the text lines drawn beside the effect.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "brand/brand_params.h"
#include "ffgl/param.h"

template <class Base>
class Branded : public Base {
 public:
  // The lines the brand layer draws: the brand text parameter's value split into lines.
  virtual std::vector<std::string> brandTextLines() { return brand::split_brand_lines(this->paramText(textParam_)); }

 protected:
  // Called from the effect's constructor before setupEffect. A text parameter or Font that the
  // effect already declared is used as it is rather than declared twice.
  void declareBrandParameters(const std::string& textParamName, const std::string& defaultText, bool addFont,
                              size_t defaultPlacement, size_t defaultFontIndex) {
    this->branded = true;
    textParam_ = textParamName;
    if (!textParamName.empty() && !this->hasParam(textParamName)) {
      this->addParam(std::make_unique<ffglqs::ParamText>(textParamName, defaultText));
    }
    if (addFont && !this->hasParam("Font")) this->addParam(brand::font_parameter(defaultFontIndex));
    const auto first = this->paramCount();
    for (auto& param : brand::logo_parameters(defaultPlacement)) this->addParam(std::move(param));
    for (auto i = first; i < this->paramCount(); ++i) this->setParamGroup(i, "Logo");
  }

 private:
  std::string textParam_;
};
