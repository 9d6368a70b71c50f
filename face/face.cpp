/*
 * Connects the face effect to the framework. It declares the effect's parameters and builds its
 * shader from the style table. On each frame with an input texture it advances the tracker clock,
 * steps the readback with the worker, and steps the tracker from the worker. At draw time
 * prepare_faces turns the tracks into per-face uniforms and labels, which upload_face_uniforms
 * sends along with the label atlas. releaseGL stops the worker before the readback's GL objects
 * go; releaseThreads hands the worker to let_go instead of joining it.
 */
#include "face/face.h"

#include <algorithm>

#include "face/detection/detection_gate.h"
#include "face/face_shader.h"
#include "face/face_uniforms_gl.h"
#include "face/parameters.h"
#include "framework/framework_params.h"
#include "framework/pipeline/sizes.h"
#include "platform/platform.h"
#include "text/font_catalogue.h"

using face::Param;

Face::Face() {
  // faceParams_ records where each parameter landed, and every value and option lookup below goes
  // through it.
  for (auto& declared : face::face_parameters()) declareParam(std::move(declared), faceParams_);
  // The effect's own Font serves the brand layer too; the logo defaults to sitting beside the labels.
  declareBrandParameters("", "", false, 1, 0);
  // One pre-pass texel per eye clone (40 columns) and face slot (24 rows).
  config.usePrePass = true;
  config.preSize = {40, 24};
  // Overlays follow tracked faces, not the body: the framework's motion reveal stays, its sway of
  // the whole effect does not.
  config.motionFields = true;
  config.genericInertia = false;
  // The styles draw from the tracked faces and the picture, never from the body's fields.
  config.effectReadsFields = false;
  setupEffect(face::face_effect_text(), true, 6, 2);
  // No events are sent at construction; shownStyle_ starts at -1, so this first call always
  // applies visibility.
  showStyleParameters(false);
}

void Face::showStyleParameters(bool notify) {
  const long shown = style();
  // Runs on every frame from renderFrame, but only a change of style touches visibility.
  if (shown == shownStyle_) return;
  shownStyle_ = shown;
  for (size_t i = 0; i < static_cast<size_t>(Param::count); ++i) {
    const auto id = static_cast<Param>(i);
    const bool visible = face::applies_to_style(id, shown);
    // Only parameters whose visibility actually differs are changed.
    if (paramRecord(faceParams_[id])->visible != visible) setParamVisibility(faceParams_[id], visible, notify);
  }
}

long Face::style() const { return option(Param::style); }

uint32_t Face::effectVariant() const { return face::style_program(static_cast<uint32_t>(style())); }

std::string Face::effectVariantDefines(uint32_t variant) const { return face::one_style_defines(variant); }

// An out-of-range option index reads as the nearest end of 0..kDetectionClasses-1.
long Face::detection() const { return std::clamp(option(Param::detection), 0L, face::kDetectionClasses - 1); }

long Face::font() const {
  const long entries = static_cast<long>(text::font_catalogue().size());
  // With an empty catalogue the upper bound is 0, so the answer is 0.
  return std::clamp(option(Param::font), 0L, std::max(entries - 1, 0L));
}

long Face::labelMode() const { return option(Param::labelMode); }

// A switch parameter read as a float: above one half counts as on.
bool Face::strictFaces() const { return value(Param::strictFaces) > 0.5f; }

std::string Face::names() const { return paramText(faceParams_[Param::names]); }

face::TrackerSettings Face::trackerSettings() const {
  face::TrackerSettings s;
  s.strict = strictFaces();
  s.minConfidence = value(Param::minConfidence);
  s.maxBox = value(Param::maxBoxSize);
  s.smooth = value(Param::smooth);
  return s;
}

ffgl::FFUInt32 Face::setupGL() {
  const ffgl::FFUInt32 result = Branded<FXBase>::setupGL();
  if (result != ffgl::FF_SUCCESS) return result;
  // The copy program must compile and the worker thread must start, or setup reports failure.
  if (!readback_.compile() || !worker_.start()) return ffgl::FF_FAIL;
  return result;
}

ffgl::FFUInt32 Face::renderFrame(const ffgl::ProcessOpenGLStruct& frame) {
  showStyleParameters(true);
  // Without an input texture nothing is read back and the tracker does not step, so the tracks
  // keep their last state while the framework still draws.
  if (frame.numInputTextures >= 1 && frame.inputTextures && frame.inputTextures[0]) {
    const ffgl::FFGLTextureStruct& texture = *frame.inputTextures[0];
    face::ReadbackInput input;
    input.texture = texture.Handle;
    input.width = static_cast<int32_t>(texture.Width);
    input.height = static_cast<int32_t>(texture.Height);
    input.hardwareWidth = static_cast<int32_t>(texture.HardwareWidth);
    input.hardwareHeight = static_cast<int32_t>(texture.HardwareHeight);
    face::ReadbackSettings settings;
    settings.viewportWidth = static_cast<int32_t>(viewport().width);
    settings.viewportHeight = static_cast<int32_t>(viewport().height);
    settings.detection = value(Param::detection);
    settings.sync = face::face_sync_enabled();
    // The same clock value goes to the readback and to the tracker step on this frame.
    const double now = face::advance_clock(tracker_.clock, hostTime());
    readback_.step(worker_, input, settings, quad(), now);
    face::tracker_step(tracker_, worker_, trackerSettings(), now);
    tracksLog_.write(this->frame() - 1, now, tracker_.tracks);
  }
  return Branded<FXBase>::renderFrame(frame);
}

void Face::releaseGL() {
  worker_.stop();
  readback_.release();
  text::release_atlas(labelAtlas_);
  Branded<FXBase>::releaseGL();
}

bool Face::releaseThreads() {
  // Long enough for a detection in progress to finish on a slow machine.
  constexpr int64_t kWorkerExitNs = 2000000000;
  // False means the worker may still be running, so the worker must then never be destroyed.
  return worker_.let_go(kWorkerExitNs);
}

void Face::bindEffectUniforms(GLuint program) {
  face::FaceParams p;
  p.Box_Pad = value(Param::boxPad);
  p.Label_Mode = value(Param::labelMode);
  p.Font = value(Param::font);
  p.Style = value(Param::style);
  p.Card_Spacing = value(Param::cardSpacing);
  p.Card_Size = value(Param::cardSize);
  p.Card_Aspect = value(Param::cardAspect);
  p.Labels = value(Param::labels);
  p.Label_Size = value(Param::labelSize);
  p.Line_Width = value(Param::lineWidth);
  p.Text_Zoom = value(Param::textZoom);
  p.Text_Sway = value(Param::textSway);
  p.Text_Noise = value(Param::textNoise);
  p.Clone_Rate = value(Param::cloneRate);
  p.time = time();
  // The render-scale option index and the viewport size give the main pass's scale, which
  // prepare_faces uses to size one label pixel.
  p.mainPassScale =
      framework::pipeline::render_scale(static_cast<int>(optionIndex(paramIndex(framework::Param::renderScale))),
                                        static_cast<int>(viewport().width), static_cast<int>(viewport().height));
  p.Names = names();
  const text::FontCatalogue& fonts = text::font_catalogue();
  // Steady-clock seconds, separate from the host time the tracker runs on, which prepare_faces
  // uses to refresh label numbers.
  const double now = static_cast<double>(platform::steady_clock_ns()) / 1e9;
  face::FaceFrame faces =
      face::prepare_faces(tracker_.tracks, labels_, p, static_cast<int32_t>(fonts.size()),
                          static_cast<int32_t>(viewport().width), static_cast<int32_t>(viewport().height), now);
  // The host's label-unit texture is kept so that unbindEffectUniforms can restore it after the
  // draw.
  hostLabelTexture_ = face::upload_face_uniforms(program, faces, labelAtlas_, fonts);
}

void Face::unbindEffectUniforms(GLuint) { face::unbind_label_texture(hostLabelTexture_); }
