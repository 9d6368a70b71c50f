/*
 * Tests prepare_faces, which turns the frame's tracks, the panel's FaceParams and a LabelState
 * into one FaceFrame: the uniform arrays for at most kMaxFaces faces, the label strings and an
 * optional label font. LabelState is carried from call to call, holding name slots and the Face
 * Card offsets. That is why many tests call frame_of several times on one state and check how the
 * values change. A second group covers the Face Card layout, where overlapping cards ease apart
 * frame by frame.
 */
#include "face/layout/face_uniforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "face/layout/styles.h"

namespace face {
namespace {

// Font catalogue size handed to every prepare_faces call here, so any chosen label font index
// falls within it.
constexpr int32_t kCatalogue = 12;

// box and targetBox are set equal, so nothing is left to move toward. The fixed confidence of
// 0.873 is why the label tests expect the score 87.
FaceTrack track(int32_t id, float x0, float y0, float x1, float y1, float alpha = 1.0f) {
  FaceTrack t;
  t.id = id;
  const float b[4] = {x0, y0, x1, y1};
  std::copy(b, b + 4, t.box);
  std::copy(b, b + 4, t.targetBox);
  t.alpha = alpha;
  t.confidence = 0.873f;
  t.age = 0.5f;
  return t;
}

// Card spacing 1 is the full spread; the tests treat 0.001 as switching the layout off.
FaceParams face_card(float spacing = 1.0f) {
  FaceParams p;
  p.Style = style_index(Style::faceCard);
  p.Card_Spacing = spacing;
  return p;
}

bool all_zero(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (v[i] != 0.0f) return false;
  }
  return true;
}

// A 1920 x 1080 viewport, so the card layout works at a 16:9 aspect.
FaceFrame frame_of(std::vector<FaceTrack>& tracks, LabelState& state, const FaceParams& p, double now = 1.0) {
  return prepare_faces(tracks, state, p, kCatalogue, 1920, 1080, now);
}

TEST(FaceUniforms, NoTracksLeavesEveryArrayZeroAndClearsTheCardMap) {
  std::vector<FaceTrack> tracks;
  LabelState state;
  // The offset is seeded first to show that a frame without tracks empties the map.
  state.cardOffsets[3] = 0.2f;
  const FaceFrame f = frame_of(tracks, state, face_card());
  const FaceUniforms& u = f.uniforms;
  EXPECT_EQ(u.faceCount, 0);
  EXPECT_TRUE(all_zero(&u.faceBox[0][0], 4 * kMaxFaces));
  EXPECT_TRUE(all_zero(&u.faceInfo[0][0], 4 * kMaxFaces));
  EXPECT_TRUE(all_zero(&u.labelUV[0][0], 4 * kMaxFaces));
  EXPECT_TRUE(all_zero(&u.cardOff[0][0], 2 * kMaxFaces));
  EXPECT_EQ(u.fontLabels, 0.0f);
  EXPECT_TRUE(f.labels.empty());
  EXPECT_TRUE(state.cardOffsets.empty());
}

TEST(FaceUniforms, ElementsCarryThePaddedBoxInfoAndLandmarks) {
  std::vector<FaceTrack> tracks = {track(1, 0.2f, 0.3f, 0.4f, 0.7f, 0.5f)};
  const float eyes[4] = {0.25f, 0.6f, 0.35f, 0.61f}, nm[4] = {0.3f, 0.5f, 0.31f, 0.4f};
  std::copy(eyes, eyes + 4, tracks[0].eyes);
  std::copy(nm, nm + 4, tracks[0].noseMouth);
  LabelState state;
  FaceParams p;
  // Pad 0.5 adds a quarter of each side's length: 0.2 wide gives 0.05 each way, and 0.4 tall gives
  // 0.1.
  p.Box_Pad = 0.5f;
  const FaceUniforms u = frame_of(tracks, state, p).uniforms;
  EXPECT_EQ(u.faceCount, 1);
  const float box[4] = {0.15f, 0.2f, 0.45f, 0.8f};  // widened by a quarter of the size on each side
  // Order is alpha, track id, confidence, age: 0.5, 1, 0.873, 0.5 from this track.
  const float info[4] = {0.5f, 1.0f, 0.873f, 0.5f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(u.faceBox[0][i], box[i]) << i;
    EXPECT_FLOAT_EQ(u.faceInfo[0][i], info[i]) << i;
    EXPECT_EQ(u.faceEyes[0][i], eyes[i]) << i;
    EXPECT_EQ(u.faceNM[0][i], nm[i]) << i;
  }
  EXPECT_TRUE(all_zero(&u.faceBox[1][0], 4 * (kMaxFaces - 1)));
}

// 30 tracks go in, but arrays, labels and name slots all stop at 24.
TEST(FaceUniforms, AtMostTwentyFourElements) {
  std::vector<FaceTrack> tracks;
  for (int32_t i = 1; i <= 30; ++i) tracks.push_back(track(i, 0.1f, 0.1f, 0.2f, 0.2f));
  LabelState state;
  const FaceFrame f = frame_of(tracks, state, FaceParams{});
  EXPECT_EQ(f.uniforms.faceCount, 24);
  EXPECT_EQ(f.labels.size(), 24u);
  EXPECT_EQ(state.nameSlots.size(), 24u);
}

TEST(FaceUniforms, TracksNotYetConfirmedReachNothing) {
  // Not in the arrays, no label, and no name slot: the next real face still gets the first name.
  std::vector<FaceTrack> tracks = {track(1, 0.1f, 0.1f, 0.2f, 0.2f), track(2, 0.3f, 0.3f, 0.4f, 0.4f),
                                   track(3, 0.5f, 0.5f, 0.6f, 0.6f)};
  tracks[0].confirmed = false;
  LabelState state;
  FaceParams p;
  p.Label_Mode = 1;
  p.Names = "Alice, Bob";
  // The first call takes the name slots; names only show on the frame after.
  frame_of(tracks, state, p);
  const FaceFrame f = frame_of(tracks, state, p);
  EXPECT_EQ(f.uniforms.faceCount, 2);
  // faceInfo[..][1] is the track id: confirmed tracks 2 and 3 are packed from slot 0.
  EXPECT_EQ(f.uniforms.faceInfo[0][1], 2.0f);
  EXPECT_EQ(f.uniforms.faceInfo[1][1], 3.0f);
  EXPECT_TRUE(all_zero(&f.uniforms.faceBox[2][0], 4));
  EXPECT_EQ(f.labels, (std::vector<std::string>{"Alice", "Bob"}));
}

TEST(FaceUniforms, LabelsFollowTheModeAndNamesShowFromTheNextFrame) {
  std::vector<FaceTrack> tracks = {track(1, 0.45f, 0.45f, 0.55f, 0.55f), track(2, 0.1f, 0.1f, 0.2f, 0.2f),
                                   track(3, 0.7f, 0.1f, 0.8f, 0.2f), track(4, 0.7f, 0.7f, 0.8f, 0.8f)};
  LabelState state;
  FaceParams p;
  p.Label_Mode = 1;
  p.Names = "Alice, Bob|Carol\n";
  const FaceFrame first = frame_of(tracks, state, p, 1.0);
  // On the first frame, Names mode still shows the ID text with score 87, since no slot holds a
  // name yet.
  EXPECT_EQ(first.labels, (std::vector<std::string>{"BD26 87", "5B5D 87", "F994 87", id_text(4, 87)}));
  const FaceFrame second = frame_of(tracks, state, p, 1.0);
  // Four faces cycle through three names, so the fourth wraps back to Alice.
  EXPECT_EQ(second.labels, (std::vector<std::string>{"Alice", "Bob", "Carol", "Alice"}));

  p.Label_Mode = 3.6f;  // XY
  p.Font = 5;
  // 3.6 reads as mode 4, XY. Track 1 is centred at 0.5,0.5, which gives 50 and 50.
  EXPECT_EQ(frame_of(tracks, state, p).labels[0], "X:50 Y:50");
  p.Label_Mode = 2;
  EXPECT_EQ(frame_of(tracks, state, p).labels[1], "Bob 87");
}

TEST(FaceUniforms, LabelFontOnlyWhenTheAtlasIsNeeded) {
  std::vector<FaceTrack> tracks = {track(1, 0.45f, 0.45f, 0.55f, 0.55f)};
  LabelState state;
  FaceParams p;
  p.Style = style_index(Style::surveillance);
  EXPECT_EQ(frame_of(tracks, state, p).labelFont, std::nullopt);
  p.Label_Mode = 1;
  // Surveillance with ID text in the pixel font needs no atlas. Names mode asks for catalogue
  // entry 6.
  EXPECT_EQ(frame_of(tracks, state, p).labelFont, 6);
}

// Each of the 24 rows is 48 texels of a 1152-tall atlas. Width is divided by 1024 and raised to at
// least 8: row 3 spans 144 to 192 and is 512/1024 = 0.5 wide.
TEST(FaceUniforms, PlaceLabelGivesTheRowAndAtLeastEightTexels) {
  FaceUniforms u;
  place_label(u, 0, 0.0f);
  place_label(u, 3, 512.0f);
  place_label(u, 23, 7.0f);
  const float expected[3][4] = {{0, 0, 8.0f / 1024, 48.0f / 1152},
                                {0, 144.0f / 1152, 0.5f, 192.0f / 1152},
                                {0, 1104.0f / 1152, 8.0f / 1024, 1.0f}};
  const int rows[3] = {0, 3, 23};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(u.labelUV[rows[r]][i], expected[r][i]) << rows[r] << " " << i;
  }
}

TEST(CardLayout, IdenticalBoxesPushApartEquallyAndSettleByQuarters) {
  std::vector<FaceTrack> tracks = {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.4f, 0.4f, 0.5f, 0.6f)};
  LabelState state;
  // The padded box is 0.125 wide and 0.25 tall; cards are 6 % wider apart than their width.
  const float aspect = 1920.0f / 1080.0f;
  // The height term is 0.25 / 1.25 * 0.8 = 0.16, against a width term of 0.125 * 1.778 / 1.25 ≈
  // 0.178. The wider one wins, so cw ≈ 0.382 and settled ≈ 0.2025 on each side.
  const float cw = std::max(0.25f / 1.25f * 0.8f, 0.125f * aspect / 1.25f) * 2.15f;
  const float settled = cw * 1.06f * 0.5f;

  float previous = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    const FaceUniforms u = frame_of(tracks, state, face_card()).uniforms;
    EXPECT_LT(u.cardOff[0][0], 0.0f);
    EXPECT_FLOAT_EQ(u.cardOff[1][0], -u.cardOff[0][0]);
    EXPECT_EQ(u.cardOff[0][1], 0.0f);
    // Each frame closes a quarter of the gap left to the settled offset.
    EXPECT_NEAR(settled - u.cardOff[1][0], (settled - previous) * 0.75f, 1e-5) << frame;
    previous = u.cardOff[1][0];
  }
  // After 40 frames the gap is 0.75^40, about 1e-5 of settled, well inside 1e-4.
  EXPECT_NEAR(previous, settled, 1e-4);
  EXPECT_EQ(state.cardOffsets.size(), 2u);
}

TEST(CardLayout, SpacingScalesTheSettledOffsets) {
  std::vector<FaceTrack> tracks = {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.42f, 0.41f, 0.52f, 0.61f),
                                   track(3, 0.45f, 0.38f, 0.55f, 0.58f)};
  LabelState full, half;
  FaceUniforms a, b;
  // 80 frames let three overlapping cards settle under both spacings before they are compared.
  for (int frame = 0; frame < 80; ++frame) {
    a = frame_of(tracks, full, face_card(1.0f)).uniforms;
    b = frame_of(tracks, half, face_card(0.5f)).uniforms;
  }
  for (int j = 0; j < 3; ++j) {
    EXPECT_NE(a.cardOff[j][0], 0.0f) << j;
    EXPECT_NEAR(b.cardOff[j][0], a.cardOff[j][0] * 0.5f, 1e-5) << j;
  }
}

TEST(CardLayout, CardsThatCannotOverlapOrDoNotCountStayPut) {
  struct Case {
    const char* what;
    std::vector<FaceTrack> tracks;
    FaceParams params;
  };
  // Every case must leave all offsets at zero for three frames: no overlap, a face at alpha 0.049,
  // a single face, spacing near zero, or a style other than Face Card.
  const Case cases[] = {
      {"vertical spans apart", {track(1, 0.4f, 0.05f, 0.5f, 0.15f), track(2, 0.4f, 0.75f, 0.5f, 0.85f)}, face_card()},
      {"faint face", {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.4f, 0.4f, 0.5f, 0.6f, 0.049f)}, face_card()},
      {"far apart sideways", {track(1, 0.0f, 0.4f, 0.05f, 0.5f), track(2, 0.9f, 0.4f, 0.95f, 0.5f)}, face_card()},
      {"one face", {track(1, 0.4f, 0.4f, 0.5f, 0.6f)}, face_card()},
      {"spacing off", {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.4f, 0.4f, 0.5f, 0.6f)}, face_card(0.001f)},
      {"another style", {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.4f, 0.4f, 0.5f, 0.6f)}, FaceParams{}},
  };
  for (const Case& c : cases) {
    std::vector<FaceTrack> tracks = c.tracks;
    LabelState state;
    for (int frame = 0; frame < 3; ++frame) {
      const FaceUniforms u = frame_of(tracks, state, c.params).uniforms;
      EXPECT_TRUE(all_zero(&u.cardOff[0][0], 2 * kMaxFaces)) << c.what;
    }
  }
}

TEST(CardLayout, TurningTheLayoutOffForgetsTheOffsets) {
  std::vector<FaceTrack> tracks = {track(1, 0.4f, 0.4f, 0.5f, 0.6f), track(2, 0.4f, 0.4f, 0.5f, 0.6f)};
  LabelState state;
  frame_of(tracks, state, face_card());
  ASSERT_EQ(state.cardOffsets.size(), 2u);
  // Near-zero spacing turns the layout off and empties the map.
  frame_of(tracks, state, face_card(0.001f));
  EXPECT_TRUE(state.cardOffsets.empty());
  // Back on, the cards start again from 0: a quarter of the way on the first frame.
  const FaceUniforms again = frame_of(tracks, state, face_card()).uniforms;
  const FaceUniforms fresh = [&] {
    LabelState other;
    return frame_of(tracks, other, face_card()).uniforms;
  }();
  // With the map cleared, the first frame back matches one from a new state, so no old offset is
  // reused.
  EXPECT_EQ(again.cardOff[1][0], fresh.cardOff[1][0]);
}

TEST(CardLayout, MapIsClearedBeyondSixtyFourIds) {
  LabelState state;
  for (int32_t batch = 0; batch < 3; ++batch) {
    std::vector<FaceTrack> tracks;
    // 24 fresh ids per batch: 72 distinct ids in all by the third batch.
    for (int32_t i = 0; i < 24; ++i) tracks.push_back(track(batch * 24 + i + 1, 0.4f, 0.4f, 0.5f, 0.6f));
    const FaceUniforms u = frame_of(tracks, state, face_card()).uniforms;
    EXPECT_NE(u.cardOff[0][0], 0.0f);  // uploaded even in the frame that clears the map
  }
  EXPECT_TRUE(state.cardOffsets.empty());
}

TEST(CardLayout, ViewportWithoutHeightCountsAsSixteenByNine) {
  std::vector<FaceTrack> tracks = {track(1, 0.4f, 0.45f, 0.6f, 0.55f), track(2, 0.45f, 0.45f, 0.65f, 0.55f)};
  LabelState a, b;
  // Height 0 is treated as 16:9, so the offsets match those of a 16000 x 9000 viewport.
  const FaceUniforms zero = prepare_faces(tracks, a, face_card(), kCatalogue, 640, 0, 1.0).uniforms;
  const FaceUniforms wide = prepare_faces(tracks, b, face_card(), kCatalogue, 16000, 9000, 1.0).uniforms;
  EXPECT_NE(zero.cardOff[0][0], 0.0f);
  EXPECT_NEAR(zero.cardOff[0][0], wide.cardOff[0][0], 1e-4);
}

}  // namespace
}  // namespace face
