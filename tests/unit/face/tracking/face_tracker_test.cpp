#include "face/tracking/face_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace face {
namespace {

constexpr double kFrame = 1.0 / 30.0;

FaceObservation obs(float x0, float y0, float x1, float y1, float confidence = 0.9f) {
  FaceObservation o;
  o.x0 = x0, o.y0 = y0, o.x1 = x1, o.y1 = y1;
  o.confidence = confidence;
  o.eye1X = x0, o.eye1Y = y1, o.eye2X = x1, o.eye2Y = y1;
  o.noseX = (x0 + x1) * 0.5f, o.noseY = (y0 + y1) * 0.5f;
  o.mouthX = o.noseX, o.mouthY = y0;
  return o;
}

// The next frame, 1/30 s on, with a result found in that same frame.
void step(Tracker& t, const std::vector<FaceObservation>& fresh, const TrackerSettings& s = {}) {
  const double now = t.lastStepTime + kFrame;
  advance_tracks(t, s, &fresh, now, now);
}

// The next frame without a result.
void idle(Tracker& t, const TrackerSettings& s = {}) { advance_tracks(t, s, nullptr, 0, t.lastStepTime + kFrame); }

// 25 disjoint faces on a 5 x 5 grid, row by row.
std::vector<FaceObservation> crowd(int first, int last) {
  std::vector<FaceObservation> out;
  for (int i = first; i <= last; ++i) {
    const float x = 0.2f * float(i % 5), y = 0.2f * float(i / 5);
    out.push_back(obs(x, y, x + 0.1f, y + 0.1f));
  }
  return out;
}

float centre_x(const float box[4]) { return (box[0] + box[2]) * 0.5f; }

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

TEST(TrackerClock, FollowsTheHostTimeAndStepsAFrameWhenItCannot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> host;
    double now;
  };
  const Case cases[] = {
      {"starts at the host's first time", {12.0}, 12.0},
      {"adds the host's steps", {12.0, 12.1, 12.3}, 12.3},
      {"a host that sends no time", {nan, nan, nan}, 3.0 / 60.0},
      {"a step backwards", {5.0, 4.0}, 5.0 + 1.0 / 60.0},
      {"a jump of a second", {5.0, 6.0, 6.01}, 5.0 + 1.0 / 60.0 + 0.01},
      {"a time that stops being a number", {5.0, nan, 5.05}, 5.0 + 1.0 / 60.0 + 0.05},
  };
  for (const Case& c : cases) {
    TrackerClock clock;
    double now = 0;
    for (double h : c.host) now = advance_clock(clock, h);
    EXPECT_NEAR(now, c.now, 1e-9) << c.what;
  }
}

TEST(Tracker, ATrackIsDrawnOnceConfirmed) {
  // Results in order: a confidence, or nullopt for a result without the face. Width 0.1 unless tiny.
  struct Case {
    const char* what;
    std::vector<std::optional<float>> results;
    bool tiny;
    int tracks;  // after the last result
    bool confirmed;
    int misses;
  };
  const Case cases[] = {
      {"a high first score is drawn at once", {0.9f}, false, 1, true, 0},
      {"an ordinary score waits for a second result", {0.6f}, false, 1, false, 0},
      {"and is drawn with it", {0.6f, 0.6f}, false, 1, true, 0},
      {"one that misses its second result is gone", {0.6f, std::nullopt}, false, 0, false, 0},
      {"a score below Min_Confidence starts nothing", {0.4f, 0.4f, 0.4f}, false, 0, false, 0},
      {"a tiny face accepted only by the relaxation waits, however often it is seen",
       {0.35f, 0.5f, 0.35f, 0.5f, 0.35f, 0.5f, 0.35f, 0.5f},
       true,
       1,
       false,
       0},
      {"until it scores high twice", {0.35f, 0.65f, 0.35f, 0.65f}, true, 1, true, 0},
      {"a break starts the count again", {0.65f, std::nullopt, 0.65f}, true, 1, false, 0},
      {"a confirmed tiny face is kept on screen by the relaxed scores",
       {0.9f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f},
       true,
       1,
       true,
       0},
      {"a score below Min_Confidence keeps a confirmed track and its id, but not on screen",
       {0.9f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f},
       false,
       1,
       true,
       5},
  };
  for (const Case& c : cases) {
    Tracker t;
    const float w = c.tiny ? 0.03f : 0.1f;
    for (const std::optional<float>& r : c.results) {
      std::vector<FaceObservation> fresh;
      if (r) fresh.push_back(obs(0.4f, 0.4f, 0.4f + w, 0.4f + w * 1.3f, *r));
      step(t, fresh);
    }
    ASSERT_EQ(int(t.tracks.size()), c.tracks) << c.what;
    if (c.tracks == 0) continue;
    EXPECT_EQ(t.tracks[0].confirmed, c.confirmed) << c.what;
    EXPECT_EQ(t.tracks[0].misses, c.misses) << c.what;
    // Until confirmed nothing shows; from then on the track fades in.
    EXPECT_EQ(t.tracks[0].alpha > 0, c.confirmed) << c.what;
  }
}

TEST(Tracker, IdsOfTracksThatNeverShowedAreNotReused) {
  Tracker t;
  step(t, {obs(0.4f, 0.4f, 0.5f, 0.5f, 0.6f)});
  step(t, {});
  step(t, {obs(0.4f, 0.4f, 0.5f, 0.5f, 0.9f)});
  ASSERT_EQ(t.tracks.size(), 1u);
  EXPECT_EQ(t.tracks[0].id, 2);
}

TEST(Tracker, EqualFitsGoToTheOlderTrackThenTheEarlierObservation) {
  // Two faces side by side, each tracked; one observation between them overlapping both alike (all
  // edges exact in binary) goes to the older.
  Tracker t;
  step(t, {obs(0.25f, 0.25f, 0.375f, 0.375f), obs(0.375f, 0.25f, 0.5f, 0.375f)});
  step(t, {obs(0.3125f, 0.25f, 0.4375f, 0.375f, 0.8f)});
  ASSERT_EQ(t.tracks.size(), 2u);
  EXPECT_EQ(t.tracks[0].misses, 0);
  EXPECT_FLOAT_EQ(t.tracks[0].confidence, 0.8f);
  EXPECT_EQ(t.tracks[1].misses, 1);

  // Two observations overlapping one track alike: the earlier is taken.
  Tracker u;
  step(u, {obs(0.375f, 0.25f, 0.5f, 0.375f)});
  step(u, {obs(0.3125f, 0.25f, 0.4375f, 0.375f, 0.8f), obs(0.4375f, 0.25f, 0.5625f, 0.375f, 0.75f)});
  EXPECT_FLOAT_EQ(u.tracks[0].confidence, 0.8f);
}

TEST(Tracker, MatchingNeedsAnOverlapAboveFifteenPercent) {
  // Target area 0.3125, observation inside it with area 0.046875: overlap exactly 3/20. It does
  // not match, and as a part of a face already tracked it starts nothing either.
  Tracker exact;
  step(exact, {obs(0, 0, 0.3125f, 1)});
  step(exact, {obs(0, 0, 0.046875f, 1)});
  ASSERT_EQ(exact.tracks.size(), 1u);
  EXPECT_EQ(exact.tracks[0].misses, 1);
  EXPECT_FLOAT_EQ(exact.tracks[0].targetBox[2], 0.3125f);

  Tracker above;
  step(above, {obs(0, 0, 0.3125f, 1)});
  step(above, {obs(0, 0, 0.05f, 1)});
  ASSERT_EQ(above.tracks.size(), 1u);
  EXPECT_EQ(above.tracks[0].misses, 0);
  EXPECT_FLOAT_EQ(above.tracks[0].targetBox[2], 0.05f);
}

TEST(Tracker, ABoxMostlyInsideAnotherIsPartOfThatFace) {
  // Half a face boxed beside the whole one, in the same result: one track, on the whole face.
  Tracker t;
  step(t, {obs(0.5f, 0.4f, 0.6f, 0.55f, 0.6f), obs(0.5f, 0.4f, 0.55f, 0.5f, 0.5f)});
  step(t, {obs(0.5f, 0.4f, 0.55f, 0.5f, 0.6f), obs(0.5f, 0.4f, 0.6f, 0.55f, 0.65f)});
  ASSERT_EQ(t.tracks.size(), 1u);
  EXPECT_TRUE(t.tracks[0].confirmed);
  EXPECT_FLOAT_EQ(t.tracks[0].targetBox[2], 0.6f) << "the higher score of each result";
  // Inside a confirmed track's box, a part alone starts nothing.
  step(t, {obs(0.52f, 0.42f, 0.57f, 0.5f, 0.9f), obs(0.8f, 0.4f, 0.9f, 0.55f, 0.9f)});
  ASSERT_EQ(t.tracks.size(), 2u);
  EXPECT_FLOAT_EQ(t.tracks[1].targetBox[0], 0.8f);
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

TEST(Tracker, SmoothSetsHowFarTheDrawnBoxGlidesEachFrame) {
  // Two results of the same frame say nothing about motion: the box only glides toward the second.
  for (const auto& [smooth, share] : {std::pair{0.0f, 0.65f}, std::pair{1.0f, 0.07f}}) {
    TrackerSettings s;
    s.smooth = smooth;
    Tracker t;
    const std::vector<FaceObservation> first = {obs(0.2f, 0.2f, 0.4f, 0.4f)}, second = {obs(0.22f, 0.2f, 0.42f, 0.4f)};
    advance_tracks(t, s, &first, 0.0, kFrame);
    advance_tracks(t, s, &second, 0.0, 2 * kFrame);
    const FaceTrack& tr = t.tracks[0];
    EXPECT_FLOAT_EQ(tr.targetBox[0], 0.22f);
    EXPECT_NEAR(tr.box[0], 0.2f + 0.02f * share, 1e-6) << smooth;
    EXPECT_NEAR(tr.eyes[2], 0.4f + 0.02f * share, 1e-6) << smooth;
    EXPECT_NEAR(tr.noseMouth[0], 0.3f + 0.02f * share, 1e-6) << smooth;
    EXPECT_NEAR(tr.alpha, 0.18f + 0.82f * 0.18f, 1e-6);
  }
}

// A face moving right at `speed` uv per second, seen by results every second frame that are two
// frames old, as on the real-time schedule; it stops at frame `stop`. Returns the drawn box's centre
// minus the face's, per frame.
std::vector<float> follow(float speed, int frames, int stop) {
  Tracker t;
  std::vector<float> error;
  const auto face_at = [&](int frame) { return 0.1f + speed * float(std::min(frame, stop) * kFrame); };
  for (int f = 0; f < frames; ++f) {
    const double now = f * kFrame;
    if (f >= 2 && f % 2 == 0) {
      const float x = face_at(f - 2);
      const std::vector<FaceObservation> fresh = {obs(x - 0.05f, 0.4f, x + 0.05f, 0.5f)};
      advance_tracks(t, {}, &fresh, (f - 2) * kFrame, now);
    } else {
      advance_tracks(t, {}, nullptr, 0, now);
    }
    if (!t.tracks.empty()) error.push_back(centre_x(t.tracks[0].box) - face_at(f));
  }
  return error;
}

TEST(Tracker, TheDrawnBoxFollowsAMovingFaceWithoutTrailingIt) {
  // 0.3 of the width per second: 13 px a frame at 1280 x 720.
  const std::vector<float> error = follow(0.3f, 60, 60);
  ASSERT_GT(error.size(), 50u);
  for (size_t i = 30; i < error.size(); ++i) EXPECT_LT(std::abs(error[i]), 0.003f) << "frame " << i;
}

TEST(Tracker, TheDrawnBoxSettlesWhereAFaceStopsWithoutOvershoot) {
  const std::vector<float> error = follow(0.3f, 120, 50);
  float overshoot = 0;
  for (size_t i = 50; i < error.size(); ++i) overshoot = std::max(overshoot, error[i]);
  // Results come every second frame, two frames old: the first to show the stop arrives up to four
  // frames after it, and until then the box runs on. Once it has arrived the box turns back at once.
  EXPECT_LE(overshoot, 0.3f * 3 * float(kFrame) + 1e-4f);
  for (size_t i = 56; i < error.size(); ++i) EXPECT_LE(error[i], error[i - 1] + 1e-6f) << "frame " << i;
  EXPECT_LT(std::abs(error.back()), 0.001f);
}

TEST(Tracker, AFaceHiddenForUpToASecondKeepsItsId) {
  struct Case {
    const char* what;
    int hidden;  // frames without the face
    float comesBackAt;
    int id;  // of the track on it afterwards
  };
  const Case cases[] = {
      {"hidden 0.9 s, back where it was", 27, 0.40f, 1},
      {"hidden 0.9 s, back a little aside", 27, 0.46f, 1},
      {"hidden 0.9 s, a face far away is someone else", 27, 0.75f, 2},
      {"hidden 1.5 s, it is someone new", 45, 0.40f, 2},
  };
  for (const Case& c : cases) {
    Tracker t;
    for (int i = 0; i < 10; ++i) step(t, {obs(0.40f, 0.4f, 0.5f, 0.55f)});
    for (int i = 0; i < c.hidden; ++i) step(t, {});
    const float x = c.comesBackAt;
    step(t, {obs(x, 0.4f, x + 0.1f, 0.55f)});
    ASSERT_FALSE(t.tracks.empty()) << c.what;
    EXPECT_EQ(t.tracks.back().id, c.id) << c.what;
    EXPECT_EQ(t.tracks.back().misses, 0) << c.what;
  }
}

TEST(Tracker, FramesWithoutAResultOnlyMoveFadeAndAge) {
  Tracker t;
  step(t, {obs(0.2f, 0.2f, 0.4f, 0.4f)});
  step(t, {obs(0.25f, 0.2f, 0.45f, 0.4f)});
  step(t, {});
  step(t, {});
  ASSERT_EQ(t.tracks[0].misses, 2);
  const FaceTrack before = t.tracks[0];
  idle(t);
  idle(t);
  const FaceTrack& after = t.tracks[0];
  EXPECT_EQ(after.misses, 2);
  EXPECT_GT(after.box[0], before.box[0]);
  EXPECT_GT(after.alpha, before.alpha);
  EXPECT_FLOAT_EQ(after.age, before.age + 2.0f / 60.0f);
}

TEST(Tracker, FadesAfterFiveMissesAndIsRemovedKeepingTheOrder) {
  Tracker t;
  step(t, crowd(0, 2));
  for (int i = 0; i < 30; ++i) idle(t);
  for (int i = 0; i < 4; ++i) step(t, {crowd(0, 0)[0], crowd(2, 2)[0]});
  for (int i = 0; i < 4; ++i) step(t, crowd(0, 0));
  // Track 3 has missed four results, track 2 eight: only track 2 fades.
  ASSERT_EQ(t.tracks.size(), 3u);
  EXPECT_EQ(t.tracks[2].misses, 4);
  EXPECT_EQ(t.tracks[1].misses, 8);
  EXPECT_LT(t.tracks[1].alpha, t.tracks[2].alpha);

  int frames = 0;
  while (t.tracks.size() == 3 && frames < 100) {
    idle(t);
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
  for (int i = 0; i < 200 && t.tracks.size() == 24; ++i) idle(t);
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
  for (int i = 1; i < 120; ++i) idle(t);
  EXPECT_NEAR(t.tracks[0].age, 2.0f, 1e-4);
}

}  // namespace
}  // namespace face
