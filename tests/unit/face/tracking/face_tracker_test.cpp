#include "face/tracking/face_tracker.h"

#include <gtest/gtest.h>

namespace face {
namespace {

FaceObservation obs(float x0, float y0, float x1, float y1, float confidence = 0.9f) {
  FaceObservation o;
  o.x0 = x0, o.y0 = y0, o.x1 = x1, o.y1 = y1;
  o.confidence = confidence;
  o.eye1X = x0, o.eye1Y = y1, o.eye2X = x1, o.eye2Y = y1;
  o.noseX = (x0 + x1) * 0.5f, o.noseY = (y0 + y1) * 0.5f;
  o.mouthX = o.noseX, o.mouthY = y0;
  return o;
}

void step(Tracker& t, const std::vector<FaceObservation>& fresh, const TrackerSettings& s = {}) {
  advance_tracks(t, s, &fresh);
}

// 25 disjoint faces on a 5 x 5 grid, row by row.
std::vector<FaceObservation> crowd(int first, int last) {
  std::vector<FaceObservation> out;
  for (int i = first; i <= last; ++i) {
    const float x = 0.2f * float(i % 5), y = 0.2f * float(i / 5);
    out.push_back(obs(x, y, x + 0.1f, y + 0.1f));
  }
  return out;
}

TEST(Overlap, IsIntersectionOverUnion) {
  const float a[4] = {0, 0, 1, 1};
  const float half[4] = {0.5f, 0, 1.5f, 1};
  const float apart[4] = {2, 2, 3, 3};
  const float touching[4] = {1, 0, 2, 1};
  const float empty[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_FLOAT_EQ(overlap(a, a), 1.0f);
  EXPECT_FLOAT_EQ(overlap(a, half), 1.0f / 3.0f);
  EXPECT_EQ(overlap(a, apart), 0.0f);
  EXPECT_EQ(overlap(a, touching), 0.0f);
  EXPECT_EQ(overlap(empty, empty), 0.0f);
}

TEST(Acceptable, SmallFacesGetARelaxedThresholdOnlyWhenStrict) {
  struct Case {
    bool strict;
    float minConfidence, width, confidence;
    bool accepted;
  };
  const Case cases[] = {
      {true, 0.45f, 0.03f, 0.30f, true}, {true, 0.45f, 0.03f, 0.29f, false},  {true, 0.45f, 0.05f, 0.44f, false},
      {true, 0.45f, 0.05f, 0.45f, true}, {false, 0.45f, 0.03f, 0.30f, false}, {false, 0.45f, 0.03f, 0.45f, true},
      {true, 0.90f, 0.03f, 0.65f, true}, {true, 0.90f, 0.03f, 0.64f, false},  {true, 0.90f, 0.05f, 0.89f, false},
  };
  for (const Case& c : cases) {
    TrackerSettings s;
    s.strict = c.strict;
    s.minConfidence = c.minConfidence;
    EXPECT_EQ(acceptable(obs(0.5f, 0.5f, 0.5f + c.width, 0.55f, c.confidence), s), c.accepted)
        << "strict " << c.strict << " min " << c.minConfidence << " width " << c.width << " conf " << c.confidence;
  }
}

TEST(Tracker, OnlyAcceptableObservationsStartTracks) {
  Tracker t;
  step(t, {obs(0.1f, 0.1f, 0.13f, 0.13f, 0.3f), obs(0.5f, 0.5f, 0.55f, 0.55f, 0.3f)});
  ASSERT_EQ(t.tracks.size(), 1u);
  EXPECT_FLOAT_EQ(t.tracks[0].targetBox[0], 0.1f);

  TrackerSettings lenient;
  lenient.strict = false;
  Tracker off;
  step(off, {obs(0.1f, 0.1f, 0.13f, 0.13f, 0.3f)}, lenient);
  EXPECT_TRUE(off.tracks.empty());
}

TEST(Tracker, EqualOverlapsGoToTheEarlierObservation) {
  Tracker t;
  step(t, {obs(0.4f, 0.4f, 0.6f, 0.6f)});
  step(t, {obs(0.41f, 0.4f, 0.61f, 0.6f, 0.8f), obs(0.41f, 0.4f, 0.61f, 0.6f, 0.7f)});
  ASSERT_EQ(t.tracks.size(), 2u);
  EXPECT_EQ(t.tracks[0].id, 1);
  EXPECT_FLOAT_EQ(t.tracks[0].confidence, 0.8f);
  EXPECT_EQ(t.tracks[1].id, 2);
  EXPECT_FLOAT_EQ(t.tracks[1].confidence, 0.7f);
}

TEST(Tracker, MatchingNeedsAnOverlapAboveFifteenPercent) {
  // Target area 0.3125, observation inside it with area 0.046875: overlap exactly 3/20.
  Tracker exact;
  step(exact, {obs(0, 0, 0.3125f, 1)});
  step(exact, {obs(0, 0, 0.046875f, 1)});
  ASSERT_EQ(exact.tracks.size(), 2u);
  EXPECT_EQ(exact.tracks[0].misses, 1);
  EXPECT_FLOAT_EQ(exact.tracks[0].targetBox[2], 0.3125f);

  Tracker above;
  step(above, {obs(0, 0, 0.3125f, 1)});
  step(above, {obs(0, 0, 0.05f, 1)});
  ASSERT_EQ(above.tracks.size(), 1u);
  EXPECT_EQ(above.tracks[0].misses, 0);
  EXPECT_FLOAT_EQ(above.tracks[0].targetBox[2], 0.05f);
}

TEST(Tracker, ObservationsWiderThanMaxBoxSizeAreDropped) {
  Tracker t;
  step(t, {obs(0.1f, 0.1f, 0.8f, 0.8f), obs(0, 0, 0.6f, 0.6f)});
  ASSERT_EQ(t.tracks.size(), 1u);
  EXPECT_FLOAT_EQ(t.tracks[0].box[2], 0.6f);

  // A dropped observation cannot keep a track alive either.
  step(t, {obs(0, 0, 0.61f, 0.6f)});
  EXPECT_EQ(t.tracks[0].misses, 1);
}

TEST(Tracker, MatchedTrackTakesTheObservationAndGlidesTowardIt) {
  TrackerSettings fast;
  fast.smooth = 0;
  Tracker t;
  step(t, {obs(0.2f, 0.2f, 0.4f, 0.4f, 0.7f)}, fast);
  EXPECT_FLOAT_EQ(t.tracks[0].alpha, 0.18f);
  step(t, {obs(0.22f, 0.2f, 0.42f, 0.4f, 0.95f)}, fast);
  const FaceTrack& tr = t.tracks[0];
  EXPECT_FLOAT_EQ(tr.confidence, 0.95f);
  EXPECT_FLOAT_EQ(tr.targetBox[0], 0.22f);
  EXPECT_NEAR(tr.box[0], 0.2f + 0.02f * 0.65f, 1e-6);
  EXPECT_NEAR(tr.eyes[2], 0.4f + 0.02f * 0.65f, 1e-6);
  EXPECT_NEAR(tr.noseMouth[0], 0.3f + 0.02f * 0.65f, 1e-6);
  EXPECT_NEAR(tr.alpha, 0.18f + 0.82f * 0.18f, 1e-6);

  TrackerSettings slow;
  slow.smooth = 1;
  Tracker s;
  step(s, {obs(0.2f, 0.2f, 0.4f, 0.4f)}, slow);
  step(s, {obs(0.22f, 0.2f, 0.42f, 0.4f)}, slow);
  EXPECT_NEAR(s.tracks[0].box[0], 0.2f + 0.02f * 0.07f, 1e-6);
}

TEST(Tracker, FramesWithoutAResultOnlySmoothFadeAndAge) {
  Tracker t;
  step(t, {obs(0.2f, 0.2f, 0.4f, 0.4f)});
  step(t, {obs(0.25f, 0.2f, 0.45f, 0.4f)});
  step(t, {});
  step(t, {});
  ASSERT_EQ(t.tracks[0].misses, 2);
  const FaceTrack before = t.tracks[0];
  advance_tracks(t, {}, nullptr);
  advance_tracks(t, {}, nullptr);
  const FaceTrack& after = t.tracks[0];
  EXPECT_EQ(after.misses, 2);
  EXPECT_GT(after.box[0], before.box[0]);
  EXPECT_GT(after.alpha, before.alpha);
  EXPECT_FLOAT_EQ(after.age, before.age + 2.0f / 60.0f);
}

TEST(Tracker, FadesAfterFiveMissesAndIsRemovedKeepingTheOrder) {
  Tracker t;
  step(t, crowd(0, 2));
  for (int i = 0; i < 30; ++i) advance_tracks(t, {}, nullptr);
  for (int i = 0; i < 4; ++i) step(t, {crowd(0, 0)[0], crowd(2, 2)[0]});
  for (int i = 0; i < 4; ++i) step(t, crowd(0, 0));
  // Track 3 has missed four results, track 2 eight: only track 2 fades.
  ASSERT_EQ(t.tracks.size(), 3u);
  EXPECT_EQ(t.tracks[2].misses, 4);
  EXPECT_EQ(t.tracks[1].misses, 8);
  EXPECT_LT(t.tracks[1].alpha, t.tracks[2].alpha);

  int frames = 0;
  while (t.tracks.size() == 3 && frames < 100) {
    advance_tracks(t, {}, nullptr);
    ++frames;
  }
  ASSERT_EQ(t.tracks.size(), 2u);
  EXPECT_EQ(t.tracks[0].id, 1);
  EXPECT_EQ(t.tracks[1].id, 3);
  EXPECT_GT(frames, 5);

  // A match before removal brings misses back to 0 and the track back in.
  step(t, crowd(0, 0));
  step(t, crowd(0, 2));
  ASSERT_EQ(t.tracks.size(), 3u);
  EXPECT_EQ(t.tracks[1].id, 3);
  EXPECT_EQ(t.tracks[1].misses, 0);
  EXPECT_EQ(t.tracks[2].id, 4);  // ids are never reused
}

TEST(Tracker, TheTwentyFifthFaceWaitsForAFreeTrack) {
  Tracker t;
  step(t, crowd(0, 24));
  ASSERT_EQ(t.tracks.size(), 24u);
  EXPECT_EQ(t.tracks.back().id, 24);

  for (int i = 0; i < 5; ++i) step(t, crowd(1, 24));
  ASSERT_EQ(t.tracks.size(), 24u);
  EXPECT_EQ(t.tracks[0].id, 1);
  for (int i = 0; i < 200 && t.tracks.size() == 24; ++i) advance_tracks(t, {}, nullptr);
  ASSERT_EQ(t.tracks.size(), 23u);
  EXPECT_EQ(t.tracks[0].id, 2);

  step(t, crowd(1, 24));
  ASSERT_EQ(t.tracks.size(), 24u);
  EXPECT_EQ(t.tracks.back().id, 25);
  EXPECT_FLOAT_EQ(t.tracks.back().box[0], 0.8f);
}

TEST(Tracker, AgeAfterOneHundredTwentyStepsIsTwoSeconds) {
  Tracker t;
  step(t, {obs(0.2f, 0.2f, 0.4f, 0.4f)});
  for (int i = 1; i < 120; ++i) advance_tracks(t, {}, nullptr);
  EXPECT_NEAR(t.tracks[0].age, 2.0f, 1e-4);
}

}  // namespace
}  // namespace face
