/*
 * Builds one frame's per-face uniforms and label texts from the tracker's confirmed tracks, in
 * track order, up to kMaxFaces of them. The drawn pointers tie slot j to its track, so label
 * numbers, names and card offsets line up with the uniform rows. The label layout settings are
 * also filled here, for layout_labels to use once the atlas rows exist.
 */
#include "face/layout/face_uniforms.h"

#include <algorithm>
#include <cmath>

#include "face/layout/card_layout.h"
#include "face/layout/styles.h"
#include "platform/rounding.h"

namespace face {

// state.numbers is read at every drawn slot, and this assert keeps those slots within kMaxTracks.
static_assert(kMaxFaces <= kMaxTracks, "every drawn face has its label numbers");

FaceFrame prepare_faces(const std::vector<FaceTrack>& tracks, LabelState& state, const FaceParams& params,
                        int32_t catalogue_size, int32_t viewport_width, int32_t viewport_height, double now) {
  FaceFrame frame;
  FaceUniforms& u = frame.uniforms;
  const int32_t mode = platform::rnd(params.Label_Mode);
  const FaceTrack* drawn[kMaxFaces] = {};
  int32_t n = 0;
  for (const FaceTrack& t : tracks) {
    // A track not yet confirmed may be a false face: nothing of it reaches the picture.
    if (!t.confirmed) continue;
    // Checked after the confirmed test, so unconfirmed tracks never take up slots.
    if (n == kMaxFaces) break;
    const int32_t j = n++;
    drawn[j] = &t;
    // Each side grows by half the pad fraction: pad 0.2 on a box 0.3 wide adds 0.03 on the left
    // and on the right, making it 0.36 wide.
    const float dx = (t.box[2] - t.box[0]) * params.Box_Pad * 0.5f;
    const float dy = (t.box[3] - t.box[1]) * params.Box_Pad * 0.5f;
    const float box[4] = {t.box[0] - dx, t.box[1] - dy, t.box[2] + dx, t.box[3] + dy};
    std::copy(box, box + 4, u.faceBox[j]);
    // The id travels as a float; layout_cards reads it back as the key for its smoothed offsets.
    const float info[4] = {t.alpha, float(t.id), t.confidence, t.age};
    std::copy(info, info + 4, u.faceInfo[j]);
    std::copy(t.eyes, t.eyes + 4, u.faceEyes[j]);
    std::copy(t.noseMouth, t.noseMouth + 4, u.faceNM[j]);
  }
  u.faceCount = n;

  // drawn points into tracks, and every use of it happens within this call.
  update_label_numbers(state, drawn, n, now);
  for (int32_t j = 0; j < n; ++j) {
    const LabelNumbers& numbers = state.numbers[static_cast<size_t>(j)];
    const std::string id = id_text(drawn[j]->id, numbers.score);
    const std::string name = name_for(state, drawn[j]->id, id);
    frame.labels.push_back(choose_label(mode, name, id, xy_text(numbers.x, numbers.y)));
  }

  frame.labelFont = label_font_index(params.Label_Mode, params.Font, params.Style, catalogue_size);
  update_names(state, params.Names);

  const float aspect = viewport_height == 0 ? 1.7778f : float(viewport_width) / float(viewport_height);
  layout_cards(u, params, aspect, state.cardOffsets);

  LabelLayoutSettings& labels = frame.labelLayout;
  const int32_t style = platform::rnd(params.Style);
  labels.bars =
      params.Labels > 0.5f && (style == style_index(Style::surveillance) || style == style_index(Style::crowdColor));
  labels.fontLabels = frame.labelFont.has_value();
  labels.aspect = aspect;
  // One pixel of the main pass in uv height: a 1080-high viewport at scale 0.5 gives 1/540.
  const float main_height = (viewport_height == 0 ? 720.0f : float(viewport_height)) * params.mainPassScale;
  labels.pixel = 1.0f / std::max(main_height, 1.0f);
  labels.labelSize = params.Label_Size;
  labels.lineWidth = params.Line_Width;
  labels.textZoom = params.Text_Zoom;
  labels.textSway = params.Text_Sway;
  labels.textNoise = params.Text_Noise;
  labels.measureTags = style == style_index(Style::measure);
  // Moves in steps: with Clone_Rate 1 the value rises by 0.1 for every 4 units of time.
  labels.measureMoves = std::floor(params.time * params.Clone_Rate * 0.25f) * 0.1f;
  return frame;
}

void place_label(FaceUniforms& uniforms, int32_t j, float width) {
  const float atlas_height = float(kLabelRowHeight * kMaxFaces);
  // At least 8 texels are shown, so even an empty label maps a strip of nonzero width.
  const float u1 = width < 8.0f ? 8.0f / kLabelAtlasWidth : width / kLabelAtlasWidth;
  uniforms.labelUV[j][0] = 0.0f;
  // Rows are stacked upward from v 0, kLabelRowHeight each, in an atlas kMaxFaces rows high.
  uniforms.labelUV[j][1] = float(kLabelRowHeight * j) / atlas_height;
  uniforms.labelUV[j][2] = u1;
  uniforms.labelUV[j][3] = float(kLabelRowHeight * j + kLabelRowHeight) / atlas_height;
}

}  // namespace face
