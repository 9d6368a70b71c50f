/*
 * Implements the parameter kinds. Each builds its host records from baseRecord, stores what the
 * host sends through setFloat or setText, and uploads it to a uniform named after the parameter;
 * by default that is one float read through getFloat(0). Colours take one record and one slot per
 * component, and the slot number chooses the component. Audio buffers have no uniform.
 */
#include "ffgl/param.h"

#include <cmath>

using ffgl::FFUInt32;
using ffgl::ParamRecord;

namespace ffgl {

// A function-local static, so kinds without text can return a reference that never dangles.
const std::string& Param::text() const {
  static const std::string none;
  return none;
}

std::string Param::uniformDeclaration() const { return "uniform float " + name_ + ";\n"; }

// For ParamOption this sends the selected element's value, not its index.
void Param::setUniform(GLint location) const { glUniform1f(location, getFloat(0)); }

ParamRecord Param::baseRecord(FFUInt32 type) const {
  ParamRecord record;
  record.name = name_;
  record.displayName = name_;
  record.group = group_;
  record.tooltip = tooltip_;
  record.type = type;
  return record;
}

ParamRange::ParamRange(std::string name, float defaultValue, float min, float max)
    : Param(std::move(name)), default_(defaultValue), min_(min), max_(max), value_(defaultValue) {}

std::vector<ParamRecord> ParamRange::records() const {
  ParamRecord record = baseRecord(ffgl::FF_TYPE_STANDARD);
  record.defaultValue = default_;
  record.min = min_;
  record.max = max_;
  return {record};
}

void ParamRange::setFloat(size_t, float value) {
  // NaN has to be caught first: fmax returns its other argument when one is NaN, so NaN would
  // otherwise become min_.
  if (std::isnan(value)) return;
  // Example with range 0 to 1: 1.5 gives 1, -infinity gives 0, and 0.3 stays 0.3.
  value_ = std::fmin(std::fmax(value, min_), max_);
}

namespace {

std::vector<float> positions(size_t count) {
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = static_cast<float>(i);
  return values;
}

}  // namespace

ParamOption::ParamOption(std::string name, std::vector<std::string> elements, size_t defaultIndex)
    : ParamOption(std::move(name), elements, positions(elements.size()), defaultIndex) {}

// The default index is checked against elements_.size(). This works because elements_ is declared,
// and so initialised, before default_. An index past the end falls back to 0.
ParamOption::ParamOption(std::string name, std::vector<std::string> elements, std::vector<float> values,
                         size_t defaultIndex)
    : Param(std::move(name)),
      elements_(std::move(elements)),
      values_(std::move(values)),
      default_(defaultIndex < elements_.size() ? defaultIndex : 0),
      index_(default_) {
  // Keeps one value per element: surplus values are dropped and missing ones become 0, so
  // values_[i] always goes with elements_[i].
  values_.resize(elements_.size());
}

std::vector<ParamRecord> ParamOption::records() const {
  ParamRecord record = baseRecord(ffgl::FF_TYPE_OPTION);
  record.defaultValue = values_.empty() ? 0.0f : values_[default_];
  for (size_t i = 0; i < elements_.size(); ++i) record.elements.push_back({elements_[i], values_[i]});
  return {record};
}

void ParamOption::setFloat(size_t, float value) {
  // Compares in double after truncating toward zero: 2.7 selects the element valued 2, and -0.5
  // truncates to -0, which equals 0.
  const double whole = std::trunc(static_cast<double>(value));
  index_ = 0;
  // The loop does not stop at a match, so when two elements share a value the later one wins. No
  // match leaves index 0.
  for (size_t i = 0; i < values_.size(); ++i) {
    if (static_cast<double>(values_[i]) == whole) index_ = i;
  }
}

ParamBool::ParamBool(std::string name, bool defaultValue)
    : ParamBool(std::move(name), defaultValue, ffgl::FF_TYPE_BOOLEAN) {}

ParamBool::ParamBool(std::string name, bool defaultValue, FFUInt32 type)
    : Param(std::move(name)), type_(type), default_(defaultValue), value_(defaultValue) {}

std::vector<ParamRecord> ParamBool::records() const {
  ParamRecord record = baseRecord(type_);
  record.defaultValue = default_ ? 1.0f : 0.0f;
  return {record};
}

void ParamBool::setFloat(size_t, float value) { value_ = value > 0.5f; }

std::string ParamBool::uniformDeclaration() const { return "uniform bool " + name() + ";\n"; }

void ParamBool::setUniform(GLint location) const { glUniform1i(location, value_ ? 1 : 0); }

ParamEvent::ParamEvent(std::string name) : ParamBool(std::move(name), false, ffgl::FF_TYPE_EVENT) {}

ParamText::ParamText(std::string name, std::string defaultText)
    : ParamText(std::move(name), std::move(defaultText), ffgl::FF_TYPE_TEXT) {}

// default_ copies defaultText before text_ moves from it. This holds only because default_ is
// declared before text_; ParamColour's defaults_ and values_ follow the same rule.
ParamText::ParamText(std::string name, std::string defaultText, FFUInt32 type)
    : Param(std::move(name)), type_(type), default_(defaultText), text_(std::move(defaultText)) {}

std::vector<ParamRecord> ParamText::records() const {
  ParamRecord record = baseRecord(type_);
  record.defaultText = default_;
  return {record};
}

ParamFile::ParamFile(std::string name, std::string defaultPath, std::vector<std::string> extensions)
    : ParamText(std::move(name), std::move(defaultPath), ffgl::FF_TYPE_FILE), extensions_(std::move(extensions)) {}

std::vector<ParamRecord> ParamFile::records() const {
  std::vector<ParamRecord> out = ParamText::records();
  out[0].fileExtensions = extensions_;
  return out;
}

std::unique_ptr<ParamColour> ParamColour::rgb(std::string name, float r, float g, float b) {
  // The first component keeps the bare name and the others append a suffix: a colour named tint
  // gives records tint, tint_Green and tint_Blue.
  return std::unique_ptr<ParamColour>(new ParamColour(
      std::move(name), {{"", ffgl::FF_TYPE_RED}, {"_Green", ffgl::FF_TYPE_GREEN}, {"_Blue", ffgl::FF_TYPE_BLUE}},
      {r, g, b}));
}

std::unique_ptr<ParamColour> ParamColour::hsba(std::string name, float h, float s, float b, float a) {
  return std::unique_ptr<ParamColour>(new ParamColour(std::move(name),
                                                      {{"", ffgl::FF_TYPE_HUE},
                                                       {"_Saturation", ffgl::FF_TYPE_SATURATION},
                                                       {"_Brightness", ffgl::FF_TYPE_BRIGHTNESS},
                                                       {"_Alpha", ffgl::FF_TYPE_ALPHA}},
                                                      {h, s, b, a}));
}

ParamColour::ParamColour(std::string name, std::vector<Component> components, std::vector<float> defaults)
    : Param(std::move(name)), components_(std::move(components)), defaults_(defaults), values_(std::move(defaults)) {}

std::vector<ParamRecord> ParamColour::records() const {
  std::vector<ParamRecord> out;
  for (size_t i = 0; i < components_.size(); ++i) {
    ParamRecord record = baseRecord(components_[i].type);
    record.name += components_[i].suffix;
    record.displayName = record.name;
    record.defaultValue = defaults_[i];
    out.push_back(record);
  }
  return out;
}

// The slot is the component number Plugin paired with the host slot. An out-of-range slot is
// ignored, and values are stored unclamped.
void ParamColour::setFloat(size_t slot, float value) {
  if (slot < values_.size()) values_[slot] = value;
}

float ParamColour::getFloat(size_t slot) const { return slot < values_.size() ? values_[slot] : 0.0f; }

std::string ParamColour::uniformDeclaration() const {
  // Three components mean RGB and any other count the four of HSBA. This matches the two
  // factories, the only way to construct one.
  return (values_.size() == 3 ? "uniform vec3 " : "uniform vec4 ") + name() + ";\n";
}

void ParamColour::setUniform(GLint location) const {
  if (values_.size() == 3) {
    glUniform3f(location, values_[0], values_[1], values_[2]);
  } else {
    glUniform4f(location, values_[0], values_[1], values_[2], values_[3]);
  }
}

ParamAudioBuffer::ParamAudioBuffer(std::string name, size_t size) : Param(std::move(name)), size_(size) {}

std::vector<ParamRecord> ParamAudioBuffer::records() const {
  ParamRecord record = baseRecord(ffgl::FF_TYPE_BUFFER);
  record.usage = ffgl::FF_USAGE_FFT;
  // One empty element per spectrum bin, each valued 0 until setParamElementValue changes it.
  record.elements.assign(size_, ffgl::ParamElement{});
  return {record};
}

}  // namespace ffgl
