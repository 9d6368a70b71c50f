// The plugin's effect: finds faces and draws stylised overlays on them.
#pragma once

#include <string>
#include <vector>

#include "brand/branded.h"
#include "face/detection/detection_worker.h"
#include "face/layout/labels.h"
#include "face/parameters.h"
#include "face/readback.h"
#include "face/tracking/face_tracker.h"
#include "face/tracking/tracks_log.h"
#include "framework/fx_base.h"
#include "text/text_atlas.h"

class Face : public Branded<FXBase> {
 public:
  Face();

  // Face shows the logo only, beside its labels or on screen: no brand text lines.
  std::vector<std::string> brandTextLines() override { return {}; }

  // The framework's setup, then the readback's copy program and the detection worker.
  ffgl::FFUInt32 setupGL() override;
  // Readback and tracker step (with an input texture), then the framework's frame.
  ffgl::FFUInt32 renderFrame(const ffgl::ProcessOpenGLStruct& frame) override;
  // The worker stops first, so nothing is handed over while the GL objects go.
  void releaseGL() override;
  // Lets the worker go without joining it; see CFFGLPlugin.
  bool releaseThreads() override;
  // The per-face block, labels and card offsets; unit 7 carries the label atlas.
  void bindEffectUniforms(GLuint program) override;
  void unbindEffectUniforms(GLuint program) override;

  // Parameter values as the CPU side reads them, looked up at each call. Option indices are
  // rounded, halves away from zero.
  float value(face::Param id) const { return paramValue(faceParams_[id]); }
  long style() const;
  long detection() const;  // 0..4
  long font() const;       // an index into the font catalogue
  long labelMode() const;
  bool strictFaces() const;
  std::string names() const;

  // Where a face parameter landed (its own come first); the brand's and framework's as theirs.
  ffgl::FFUInt32 paramIndex(face::Param id) const { return faceParams_[id]; }
  using Branded<FXBase>::paramIndex;

  const face::Tracker& tracker() const { return tracker_; }

 protected:
  // Open to subclasses that place faces without the detector, as the benchmarks do.
  face::Tracker tracker_;

  // Each frame's program holds only the style it draws.
  uint32_t effectVariant() const override;
  std::string effectVariantDefines(uint32_t variant) const override;

 private:
  long option(face::Param id) const { return optionIndex(faceParams_[id]); }
  face::TrackerSettings trackerSettings() const;
  // Shows the host only the parameters the chosen style draws with; with notify, through parameter
  // events, once per change of style.
  void showStyleParameters(bool notify);

  framework::ParamIndices<face::Param> faceParams_;
  face::Readback readback_;
  face::TracksLog tracksLog_;
  face::LabelState labels_;
  long shownStyle_ = -1;  // the style whose parameters the host was last shown
  text::TextAtlas labelAtlas_;
  // What the host had on the label unit during the main draw.
  GLuint hostLabelTexture_ = 0;
  // Declared last so it is stopped and joined before any other member goes.
  face::DetectionWorker worker_;
};
