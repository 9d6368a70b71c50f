// Face Card layout: slides overlapping cards apart sideways, smoothed per track id.
#pragma once

#include <cstdint>
#include <map>

namespace face {

struct FaceUniforms;
struct FaceParams;

// Fills `cardOff` from the padded boxes and alphas already in `u` (ids from `faceInfo`). Outside the
// Face Card style, with fewer than two faces or spacing at most 0.001 the offsets stay zero and the
// smoothed map is cleared; the map is also cleared once it holds more than 64 ids.
void layout_cards(FaceUniforms& u, const FaceParams& params, float aspect, std::map<int32_t, float>& card_offsets);

}  // namespace face
