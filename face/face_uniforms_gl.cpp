/*
 * Sends one frame's per-face uniforms to the current program. When a label font is chosen, it also
 * renders the labels into atlas rows and binds the atlas on the label unit. The host's binding on
 * that unit is read first and returned, so unbind_label_texture can put it back after the draw.
 * Both functions switch the active unit away and then back to unit 1.
 */
#include "face/face_uniforms_gl.h"

#include <cstddef>

namespace face {

namespace {

// One atlas row per drawable face, so face j's label always goes in row j.
constexpr int32_t kLabelAtlasRows = kMaxFaces;

void render_labels(FaceFrame& frame, text::TextAtlas& atlas, const text::FontEntry& font) {
  // The atlas is ensured at this size before the rows below are written into it.
  text::ensure_atlas(atlas, kLabelAtlasWidth, kLabelRowHeight, kLabelAtlasRows);
  for (size_t j = 0; j < frame.labels.size(); ++j) {
    const auto row = static_cast<int32_t>(j);
    place_label(frame.uniforms, row, text::set_row(atlas, row, font, frame.labels[j]));
  }
  // Tells the shader to sample the atlas rather than its built-in glyphs.
  frame.uniforms.fontLabels = 1.0f;
}

}  // namespace

GLuint upload_face_uniforms(GLuint program, FaceFrame& frame, text::TextAtlas& atlas,
                            const text::FontCatalogue& fonts) {
  GLint host_texture = 0;
  glActiveTexture(GL_TEXTURE0 + kLabelUnit);
  // Read while unit 7 is active, so this is the host's unit-7 texture, not unit 1's.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &host_texture);
  glActiveTexture(GL_TEXTURE1);
  // A missing font, or an index outside the catalogue, renders no labels and leaves the host's
  // texture bound.
  if (frame.labelFont && *frame.labelFont >= 0 && static_cast<size_t>(*frame.labelFont) < fonts.size()) {
    render_labels(frame, atlas, fonts[static_cast<size_t>(*frame.labelFont)]);
    glActiveTexture(GL_TEXTURE0 + kLabelUnit);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glActiveTexture(GL_TEXTURE1);
    glUniform1i(glGetUniformLocation(program, "labelTex"), static_cast<GLint>(kLabelUnit));
  }

  // Runs after the labels are placed, so the layout sees the labelUV rows written above.
  layout_labels(frame.uniforms, frame.labelLayout);
  const FaceUniforms& u = frame.uniforms;
  glUniform4fv(glGetUniformLocation(program, "faceBox"), kMaxFaces, &u.faceBox[0][0]);
  glUniform4fv(glGetUniformLocation(program, "faceInfo"), kMaxFaces, &u.faceInfo[0][0]);
  glUniform4fv(glGetUniformLocation(program, "faceEyes"), kMaxFaces, &u.faceEyes[0][0]);
  glUniform4fv(glGetUniformLocation(program, "faceNM"), kMaxFaces, &u.faceNM[0][0]);
  glUniform4fv(glGetUniformLocation(program, "labelUV"), kMaxFaces, &u.labelUV[0][0]);
  glUniform1f(glGetUniformLocation(program, "fontLabels"), u.fontLabels);
  glUniform1i(glGetUniformLocation(program, "faceCount"), u.faceCount);
  glUniform2fv(glGetUniformLocation(program, "cardOff"), kMaxFaces, &u.cardOff[0][0]);
  glUniform2fv(glGetUniformLocation(program, "labelShift"), kMaxFaces, &u.labelShift[0][0]);
  // Two tag offsets to a vec4: half the uniform slots a vec2 array may take.
  glUniform4fv(glGetUniformLocation(program, "measureShift"), kMaxFaces * kMeasureCrops / 2, &u.measureShift[0][0]);
  glUniform4fv(glGetUniformLocation(program, "measureReach"), kMaxFaces, &u.measureReach[0][0]);
  return static_cast<GLuint>(host_texture);
}

void unbind_label_texture(GLuint host_texture) {
  glActiveTexture(GL_TEXTURE0 + kLabelUnit);
  glBindTexture(GL_TEXTURE_2D, host_texture);
  glActiveTexture(GL_TEXTURE1);
}

}  // namespace face
