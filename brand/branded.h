// The brand layer over the effect framework: the logo parameters (group "Logo"), an optional
// brand text parameter and font, and the text lines drawn beside the effect.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "brand/brand_atlas.h"
#include "brand/brand_params.h"
#include "brand/brand_state.h"
#include "brand/shaders/brand_shaders.h"
#include "ffgl/param.h"
#include "framework/param_table.h"
#include "platform/platform.h"
#include "text/font_catalogue.h"

template <class Base>
class Branded : public Base {
 public:
  // The lines the brand layer draws: the brand text parameter's value split into lines.
  virtual std::vector<std::string> brandTextLines() { return brand::split_brand_lines(this->paramText(textParam_)); }

  // The brand lines into the atlas, the logo resolved, both bound with the brand uniforms.
  void bindExtensionUniforms(GLuint program) override {
    using brand::Param;
    brand::BrandFrame frame;
    frame.lines = brandTextLines();
    if (frame.lines.size() > brand::kBrandRows) frame.lines.resize(brand::kBrandRows);
    if (std::any_of(frame.lines.begin(), frame.lines.end(), [](const std::string& line) {
          return line.find("{TIME}") != std::string::npos || line.find("{DATE}") != std::string::npos;
        })) {
      const auto seconds = static_cast<std::time_t>(platform::system_clock_ns() / 1000000000);
      brand::expand_time_fields(frame.lines, platform::local_time(seconds));
    }
    const text::FontCatalogue& fonts = text::font_catalogue();
    const long last = static_cast<long>(fonts.size()) - 1;
    frame.font = &fonts[static_cast<size_t>(
        std::clamp(this->optionIndex(brandParams_[Param::font], 0), 0L, std::max(last, 0L)))];
    frame.logoValue = this->paramText(brandParams_[Param::logo]);
    // The monotonic clock, not host time: a host may never send the time or may pause it, and the
    // logo file must still be looked at again.
    frame.now = static_cast<double>(platform::steady_clock_ns()) / 1e9;
    frame.place = static_cast<float>(this->optionIndex(brandParams_[Param::logoPlace], 0));
    frame.opacity = this->paramValue(brandParams_[Param::logoOpacity], 1.0f);
    frame.x = this->paramValue(brandParams_[Param::logoX], 0.0f);
    frame.y = this->paramValue(brandParams_[Param::logoY], 0.0f);
    frame.size = this->paramValue(brandParams_[Param::logoSize], 1.0f);
    brand::bind_brand_uniforms(brandState_, program, frame);
  }
  void unbindExtensionUniforms(GLuint) override { brand::unbind_brand_uniforms(brandState_); }

  // The atlas and the logo go first; the framework then frees its own objects.
  void releaseGL() override {
    brand::release_brand(brandState_);
    Base::releaseGL();
  }

  const brand::BrandState& brandState() const { return brandState_; }
  // Where a brand parameter landed; framework::kUndeclared for one this effect has not.
  ffgl::FFUInt32 paramIndex(brand::Param id) const { return brandParams_[id]; }
  using Base::paramIndex;

 protected:
  // Called from the effect's constructor before setupEffect. A text parameter or Font that the
  // effect already declared is used as it is rather than declared twice.
  void declareBrandParameters(const std::string& textParamName, const std::string& defaultText, bool addFont,
                              size_t defaultPlacement, size_t defaultFontIndex) {
    this->programExtension = brand::brand_program_extension();
    if (!textParamName.empty()) {
      textParam_ = this->findParam(textParamName);
      if (textParam_ == framework::kUndeclared) {
        textParam_ = this->paramCount();
        this->addParam(std::make_unique<ffgl::ParamText>(textParamName, defaultText));
      }
    }
    brandParams_[brand::Param::font] = this->findParam(brand::param_definition(brand::Param::font).name);
    if (addFont && brandParams_[brand::Param::font] == framework::kUndeclared) {
      this->declareParam(brand::font_parameter(defaultFontIndex), brandParams_);
    }
    for (auto& declared : brand::logo_parameters(defaultPlacement))
      this->declareParam(std::move(declared), brandParams_);
  }

 private:
  ffgl::FFUInt32 textParam_ = framework::kUndeclared;
  framework::ParamIndices<brand::Param> brandParams_;
  brand::BrandState brandState_;
};
