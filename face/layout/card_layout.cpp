/*
 * Slides overlapping Face Card cards apart along x with a fixed number of pairwise passes. It then
 * eases each track's offset a quarter of the way toward its new target on each call. The smoothed
 * offsets live in the caller's map keyed by track id, so they carry over between frames and stay
 * with a face when its slot changes.
 */
#include "face/layout/card_layout.h"

#include <algorithm>
#include <cmath>

#include "face/layout/face_values.h"
#include "face/layout/styles.h"
#include "platform/rounding.h"

namespace face {

using platform::rnd;

namespace {

constexpr int kPasses = 6;
constexpr size_t kMaxRememberedCards = 64;

struct Card {
  float cx, cy, halfW, halfH;
};

}  // namespace

void layout_cards(FaceUniforms& u, const FaceParams& params, float aspect, std::map<int32_t, float>& card_offsets) {
  const int32_t n = u.faceCount;
  if (rnd(params.Style) != style_index(Style::faceCard) || n <= 1 || !(params.Card_Spacing > 0.001f)) {
    card_offsets.clear();
    return;
  }
  const float pad1 = params.Box_Pad + 1.0f;
  const float size = params.Card_Size;
  const float card_aspect = params.Card_Aspect > 0.2f ? params.Card_Aspect : 0.2f;

  Card cards[kMaxFaces];
  for (int32_t j = 0; j < n; ++j) {
    const float* b = u.faceBox[j];
    Card& c = cards[j];
    // x is scaled by the aspect so that horizontal and vertical distances compare in the same
    // units.
    c.cx = (b[0] + b[2]) * 0.5f * aspect;
    // Card width comes from the unpadded box: its height times 0.8 or its width, whichever is
    // larger, then times 2.15 and Card_Size.
    const float cw = std::max((b[3] - b[1]) / pad1 * 0.8f, (b[2] - b[0]) * aspect / pad1) * 2.15f * size;
    c.halfW = cw * 0.5f;
    const float ch = cw / card_aspect;
    c.halfH = ch * 0.5f;
    c.cy = (b[1] + b[3]) * 0.5f + ch * 0.11f;
  }

  float offset[kMaxFaces] = {};
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t j = 0; j + 1 < n; ++j) {
      // Faces with alpha under 0.05 neither push nor get pushed.
      if (u.faceInfo[j][0] < 0.05f) continue;
      for (int32_t k = j + 1; k < n; ++k) {
        if (u.faceInfo[k][0] < 0.05f) continue;
        const float s = cards[j].halfW + cards[k].halfW;
        // The 6% extra reach keeps a gap: two cards of half-width 0.1 are pushed until their
        // centres are 0.212 apart.
        const float reach = s * 0.06f + s;
        const float xj = cards[j].cx + offset[j];
        const float xk = cards[k].cx + offset[k];
        const float ox = reach - std::fabs(xk - xj);
        if (ox <= 0) continue;
        const float oy = (cards[j].halfH + cards[k].halfH) - std::fabs(cards[k].cy - cards[j].cy);
        if (oy <= 0) continue;
        // Each card of an overlapping pair moves half the overlap away from the other.
        const float push = xk >= xj ? ox * 0.5f : -ox * 0.5f;
        offset[j] -= push;
        offset[k] += push;
      }
    }
  }

  for (int32_t j = 0; j < n; ++j) {
    float& v = card_offsets[static_cast<int32_t>(u.faceInfo[j][1])];
    // Example: from 0 toward a target of 0.08, the offset reads 0.02, then 0.035.
    v = (offset[j] * params.Card_Spacing - v) * 0.25f + v;
    u.cardOff[j][0] = v;
  }
  // Departed ids are not erased one by one; past 64 the whole map resets and every card eases in
  // afresh.
  if (card_offsets.size() > kMaxRememberedCards) card_offsets.clear();
}

}  // namespace face
