// Parameter objects an effect declares: each knows its host record(s), holds its value and sets its
// uniform on the main program. Most kinds take one host slot; colours take three or four.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ffgl/param_record.h"
#include "gl/gl.h"

namespace ffgl {

class Param {
 public:
  virtual ~Param() = default;
  const std::string& name() const { return name_; }
  // The group and tooltip every record of this parameter carries.
  void describe(std::string group, std::string tooltip) {
    group_ = std::move(group);
    tooltip_ = std::move(tooltip);
  }

  // Records of the host slots this parameter takes, in order.
  virtual std::vector<ffgl::ParamRecord> records() const = 0;

  virtual bool holdsText() const { return false; }
  virtual void setFloat(size_t slot, float value) = 0;
  virtual float getFloat(size_t slot) const = 0;
  virtual void setText(const std::string&) {}
  virtual const std::string& text() const;

  // GLSL declaration of the parameter's uniform (with its line end); empty when it has none.
  virtual std::string uniformDeclaration() const;
  // Sets the uniform on the current program.
  virtual void setUniform(GLint location) const;
  // Runs after every processed frame.
  virtual void endFrame() {}

 protected:
  explicit Param(std::string name) : name_(std::move(name)) {}
  ffgl::ParamRecord baseRecord(ffgl::FFUInt32 type) const;

 private:
  std::string name_;
  std::string group_, tooltip_;
};

// A float inside a declared range, sent and stored unscaled.
class ParamRange : public Param {
 public:
  ParamRange(std::string name, float defaultValue, float min, float max);
  std::vector<ffgl::ParamRecord> records() const override;
  // A value outside the range (infinities included) is clamped to it; NaN is ignored.
  void setFloat(size_t slot, float value) override;
  float getFloat(size_t slot) const override { return (void)slot, value_; }

 private:
  float default_, min_, max_, value_;
};

// One of a list of named elements; the value is the element index.
class ParamOption : public Param {
 public:
  // Element i's value is i.
  ParamOption(std::string name, std::vector<std::string> elements, size_t defaultIndex);
  // Element i's value is values[i] (whole numbers): a list that leaves some choices out keeps the
  // values of the others, so the values hosts saved go on meaning the same choices.
  ParamOption(std::string name, std::vector<std::string> elements, std::vector<float> values, size_t defaultIndex);
  std::vector<ffgl::ParamRecord> records() const override;
  // A value whose integer part is no element's value selects element 0.
  void setFloat(size_t slot, float value) override;
  float getFloat(size_t slot) const override { return (void)slot, values_.empty() ? 0.0f : values_[index_]; }
  size_t index() const { return index_; }

 private:
  std::vector<std::string> elements_;
  std::vector<float> values_;
  size_t default_, index_;
};

class ParamBool : public Param {
 public:
  ParamBool(std::string name, bool defaultValue);
  std::vector<ffgl::ParamRecord> records() const override;
  void setFloat(size_t slot, float value) override;
  float getFloat(size_t slot) const override { return (void)slot, value_ ? 1.0f : 0.0f; }
  std::string uniformDeclaration() const override;
  void setUniform(GLint location) const override;
  bool value() const { return value_; }

 protected:
  ParamBool(std::string name, bool defaultValue, ffgl::FFUInt32 type);

 private:
  ffgl::FFUInt32 type_;
  bool default_, value_;
};

// A momentary switch the host raises; it keeps its value until the host changes it.
class ParamEvent : public ParamBool {
 public:
  explicit ParamEvent(std::string name);
};

// An event that falls back to 0 after every frame.
class ParamTrigger : public ParamEvent {
 public:
  using ParamEvent::ParamEvent;
  void endFrame() override { setFloat(0, 0); }
};

class ParamText : public Param {
 public:
  ParamText(std::string name, std::string defaultText);
  std::vector<ffgl::ParamRecord> records() const override;
  bool holdsText() const override { return true; }
  void setFloat(size_t, float) override {}
  float getFloat(size_t) const override { return 0; }
  void setText(const std::string& text) override { text_ = text; }
  const std::string& text() const override { return text_; }

 protected:
  ParamText(std::string name, std::string defaultText, ffgl::FFUInt32 type);

 private:
  ffgl::FFUInt32 type_;
  std::string default_, text_;
};

// A file path; the accepted extensions are announced to the host.
class ParamFile : public ParamText {
 public:
  ParamFile(std::string name, std::string defaultPath, std::vector<std::string> extensions);
  std::vector<ffgl::ParamRecord> records() const override;

 private:
  std::vector<std::string> extensions_;
};

// Consecutive colour components that reach the shader as one vector named after the parameter:
// red, green, blue as a vec3, or hue, saturation, brightness, alpha as a vec4. The host sees one
// slot per component: the first carries the name, the others the name and the component.
class ParamColour : public Param {
 public:
  static std::unique_ptr<ParamColour> rgb(std::string name, float r, float g, float b);
  static std::unique_ptr<ParamColour> hsba(std::string name, float h, float s, float b, float a);

  std::vector<ffgl::ParamRecord> records() const override;
  void setFloat(size_t slot, float value) override;
  float getFloat(size_t slot) const override;
  std::string uniformDeclaration() const override;
  void setUniform(GLint location) const override;

 private:
  struct Component {
    const char* suffix;
    ffgl::FFUInt32 type;
  };
  ParamColour(std::string name, std::vector<Component> components, std::vector<float> defaults);

  std::vector<Component> components_;
  std::vector<float> defaults_, values_;
};

// An audio spectrum the host fills element by element; it has no uniform.
class ParamAudioBuffer : public Param {
 public:
  ParamAudioBuffer(std::string name, size_t size);
  std::vector<ffgl::ParamRecord> records() const override;
  void setFloat(size_t, float) override {}
  float getFloat(size_t) const override { return 0; }
  std::string uniformDeclaration() const override { return {}; }
  void setUniform(GLint) const override {}

 private:
  size_t size_;
};

}  // namespace ffgl
