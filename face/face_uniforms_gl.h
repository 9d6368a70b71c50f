// The GL half of the per-face uniforms: one frame's block sent to the main program, its labels
// rendered into the label atlas and bound on unit 7 as `labelTex`.
#pragma once

#include "face/layout/face_uniforms.h"
#include "gl/gl.h"
#include "text/font_entry.h"
#include "text/text_atlas.h"

namespace face {

// The unit of `labelTex`; the framework leaves it to the effect.
constexpr GLuint kLabelUnit = 7;

// Renders the frame's labels into the atlas when it names a font (completing `labelUV` and
// `fontLabels`), binds the atlas on unit 7, and uploads every per-face uniform to the current
// program. Finds unit 1 active and leaves it so. Answers the texture the host had on unit 7.
GLuint upload_face_uniforms(GLuint program, FaceFrame& frame, text::TextAtlas& atlas, const text::FontCatalogue& fonts);

// After the draw: the host's texture back on unit 7, unit 1 active again.
void unbind_label_texture(GLuint host_texture);

}  // namespace face
