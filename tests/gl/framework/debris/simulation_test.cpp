// The debris simulation read back from its state textures: births on a moving outline for every
// material, drips under a still body, frame-rate independence of paths, sliding and births,
// contacts with the body, floor and sides, and what a size change and a release do to the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/gl/framework/debris/debris_fixture.h"

namespace debris_test {
namespace {

// Material rows used by the tests below.
constexpr int kFragment = 0, kSolid = 1, kWater = 3, kViscous = 4, kGasFire = 5, kLight = 6;

struct Simulation : DebrisTest {
  // Pieces alive after the last step.
  int alive() {
    const std::array<Grid, 4> s = stages();
    int n = 0;
    // A piece counts as alive when its life, the first slot of stage 1, is positive.
    for (const Vec4& t : s[1].texels) n += t[0] > 0;
    return n;
  }
};

// Right after prepare in SetUp, every slot of every stage must be zero.
TEST_F(Simulation, CompilesAndStartsWithEveryPieceDead) {
  for (const Grid& stage : stages()) {
    for (const Vec4& t : stage.texels) ASSERT_EQ(t, (Vec4{0, 0, 0, 0}));
  }
}

struct Birth {
  int row;
  float gravityMin, gravityMax;
};

// A body moving right fast sheds pieces of every material; each takes its material's gravity,
// size range and life span and is flagged in the step it was born.
TEST_F(Simulation, AMovingBodyShedsPiecesWithTheirMaterialsGravityAndSize) {
  // Each range is a base gravity plus or minus 20 %; for example 4.9 gives 3.92 to 5.88, and -0.9
  // gives -1.08 to -0.72.
  const Birth births[] = {
      {0, 0.02f, 0.14f},   {1, 3.92f, 5.88f}, {2, 3.92f, 5.88f}, {3, 3.92f, 5.88f}, {4, 3.92f, 5.88f},
      {5, -1.08f, -0.72f}, {6, 0.02f, 0.14f}, {7, 1.76f, 2.64f}, {8, 3.92f, 5.88f}, {9, 2.4f, 3.6f},
  };
  person(0.5f, 0.5f, 0.25f, 0.6f, 0);
  for (const Birth& b : births) {
    SCOPED_TRACE(b.row);
    // Release and prepare give each row a fresh state with every piece dead, and person runs again
    // because the picture is stored in the state's output target.
    framework::debris::release_debris(state_);
    ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
    person(0.5f, 0.5f, 0.25f, 0.6f, 0);
    // An amount of 1 with the body moving right at 0.6 uv/s.
    step(inputs_for(b.row, 1.0f / 60, 1));
    const framework::debris::Material& m = framework::debris::material(b.row);
    const std::array<Grid, 4> s = stages();
    int born = 0;
    for (int i = 0; i < framework::debris::kPieces; ++i) {
      if (s[1].at(i, 0)[0] <= 0) continue;
      ++born;
      // A newborn piece has life exactly 1, the spawn flag set in stage 2, a size from 0.4 of the
      // material's minimum to twice its maximum, a stage 2 fourth slot between 0.6 and 1.4, and z
      // 0.
      EXPECT_EQ(s[1].at(i, 0)[0], 1.0f);
      EXPECT_EQ(s[2].at(i, 0)[2], 1.0f) << "spawned";
      EXPECT_GE(s[1].at(i, 0)[1], b.gravityMin - 1e-4f);
      EXPECT_LE(s[1].at(i, 0)[1], b.gravityMax + 1e-4f);
      EXPECT_GE(s[2].at(i, 0)[0], 0.4f * m.mSizeMin - 1e-6f);
      EXPECT_LE(s[2].at(i, 0)[0], 2 * m.mSizeMax + 1e-6f);
      EXPECT_GE(s[2].at(i, 0)[3], 0.6f - 1e-5f);
      EXPECT_LE(s[2].at(i, 0)[3], 1.4f + 1e-5f);
      EXPECT_EQ(s[3].at(i, 0)[0], 0.0f) << "born at the body";
    }
    EXPECT_GT(born, 10);
    // The next step runs with amount 0, so no new births can set the flag again, and every flag
    // must already be cleared.
    step(inputs_for(b.row, 1.0f / 60, 0));
    const std::array<Grid, 4> later = stages();
    for (const Vec4& t : later[2].texels) EXPECT_EQ(t[2], 0.0f) << "spawned lasts one step";
  }
}

TEST_F(Simulation, AStillBodyShedsNothingButDripsFromItsUnderside) {
  for (int row : {kFragment, kWater, kViscous}) {
    SCOPED_TRACE(row);
    framework::debris::release_debris(state_);
    ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
    person(0.5f, 0.5f, 0.25f, 0, 0);
    int births = 0, deadSteps = 0;
    std::array<Grid, 4> s = stages();
    for (int f = 0; f < 40; ++f) {
      // Dead slots are counted before each step, since only those can take a birth. Drips are then
      // capped at a quarter of those chances.
      for (const Vec4& t : s[1].texels) deadSteps += t[0] <= 0;
      step(inputs_for(row, 1.0f / 60, 1));
      s = stages();
      for (int i = 0; i < framework::debris::kPieces; ++i) {
        // Only pieces flagged as born in this step are checked.
        if (s[2].at(i, 0)[2] < 0.5f) continue;
        ++births;
        EXPECT_EQ(s[0].at(i, 0)[2], 0.0f);
        // A drip starts with no horizontal speed, falls at -0.05, and starts more than 0.1 below
        // the disc's centre.
        EXPECT_EQ(s[0].at(i, 0)[3], -0.05f) << "a drip falls straight";
        EXPECT_LT(s[0].at(i, 0)[1], 0.5f - 0.1f) << "under the body";
      }
    }
    // Only materials with a positive mDrip may drip at all; the others must shed nothing from a
    // still body.
    const bool drips = framework::debris::material(row).mDrip > 0;
    if (drips) {
      EXPECT_GT(births, 0);
      EXPECT_LE(births, deadSteps / 4);
    } else {
      EXPECT_EQ(births, 0);
    }
  }
}

// Drag and gravity are integrated in closed form: the same second at 30 and at 120 steps per
// second lands in the same place.
TEST_F(Simulation, APathDoesNotDependOnTheFrameRate) {
  Piece end[2];
  const int rates[2] = {30, 120};
  for (int r = 0; r < 2; ++r) {
    framework::debris::release_debris(state_);
    ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
    // Empty fields and collide 0 keep the body and the floor out of the path, so only drag and
    // gravity act on the piece.
    nobody();
    put(7, seeded(0.2f, 0.6f, 0.5f, 0.8f, 1.5f, 0.03f));
    framework::debris::StepInputs in = inputs_for(kSolid, 1.0f / rates[r]);
    in.collide = 0;
    // Exactly one simulated second at either rate.
    for (int f = 0; f < rates[r]; ++f) step(in);
    end[r] = piece(7);
    ASSERT_GT(end[r][1][0], 0) << "still alive";
  }
  // The end positions must agree within 1e-3, and life within 1e-4.
  EXPECT_NEAR(end[0][0][0], end[1][0][0], 1e-3f);
  EXPECT_NEAR(end[0][0][1], end[1][0][1], 1e-3f);
  EXPECT_NEAR(end[0][1][0], end[1][1][0], 1e-4f) << "life";
  EXPECT_GT(end[0][0][0], 0.5f) << "it travelled";
}

// With the floor on, a piece lying on it or dropped onto it slides as far in a second at 30 as at
// 240 steps a second: only a real arrival is an impact, lying on the floor brakes by time.
TEST_F(Simulation, SlidingOnTheFloorDoesNotDependOnTheFrameRate) {
  // With size 0.02, floorY = 0.03 + 0.01 = 0.04, where a resting piece's centre sits.
  const float size = 0.02f, floorY = 0.03f + size * 0.5f;
  // One piece starts on the floor and one is dropped from 0.3, both moving right at 0.4.
  const Piece starts[] = {seeded(0.2f, floorY, 0.4f, 0, 4.9f, size), seeded(0.2f, 0.3f, 0.4f, 0, 4.9f, size)};
  for (const Piece& start : starts) {
    SCOPED_TRACE(start[0][1] == floorY ? "lying" : "dropped");
    float least = 1e9f, most = 0;
    for (int rate : {30, 60, 120, 240}) {
      framework::debris::release_debris(state_);
      ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
      put(4, start);
      for (int f = 0; f < rate; ++f) step(inputs_for(kSolid, 1.0f / rate));
      const Piece p = piece(4);
      ASSERT_GT(p[1][0], 0) << rate << " steps a second: still alive";
      EXPECT_NEAR(p[0][1], floorY, 1e-5f) << rate << " steps a second: on the floor";
      const float slid = p[0][0] - start[0][0];
      least = std::min(least, slid);
      most = std::max(most, slid);
    }
    EXPECT_GT(least, 0.005f);
    // Across 30 to 240 steps a second, the distance slid may differ by at most 15 %.
    EXPECT_LE(most, least * 1.15f) << "slid " << least << " to " << most;
  }
}

// A body moving for a second sheds as many pieces at 30 as at 240 steps a second: the birth chance
// is a rate per second.
TEST_F(Simulation, AGestureShedsAsManyPiecesAtAnyFrameRate) {
  int least = 1 << 30, most = 0;
  for (int rate : {30, 60, 120, 240}) {
    framework::debris::release_debris(state_);
    ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
    person(0.5f, 0.5f, 0.25f, 0.6f, 0);
    int born = 0;
    for (int f = 0; f < rate; ++f) {
      // A low amount of 0.1, so the birth chance stays a small rate per second and not a certainty
      // at any rate.
      step(inputs_for(kSolid, 1.0f / rate, 0.1f));
      const std::array<Grid, 4> s = stages();
      // The spawn flag lasts one step, so summing it over every step counts each birth once.
      for (const Vec4& t : s[2].texels) born += t[2] > 0.5f;
    }
    least = std::min(least, born);
    most = std::max(most, born);
  }
  EXPECT_GT(least, 30);
  EXPECT_LE(most, least * 1.15f) << "born " << least << " to " << most;
}

TEST_F(Simulation, GasFireRisesAndLeavesAboveTheTop) {
  // The piece starts above the top of the frame, at y = 1.2, with negative gravity.
  put(3, seeded(0.5f, 1.2f, 0, 0.2f, -0.9f, 0.03f));
  float lastY = 1.2f;
  int f = 0;
  // The loop stops once the piece dies or after 120 steps; lastY keeps its height before the last
  // step.
  for (; f < 120 && piece(3)[1][0] > 0; ++f) {
    lastY = piece(3)[0][1];
    step(inputs_for(kGasFire));
    if (piece(3)[1][0] > 0) {
      EXPECT_GT(piece(3)[0][1], lastY);
    }
  }
  EXPECT_LT(f, 120) << "it left";
  // The piece must still be alive at or below 1.35 and die only after passing it.
  EXPECT_LE(lastY, 1.35f);
  EXPECT_GT(piece(3)[0][1], 1.35f);
}

// One contact scenario: the collide and ground inputs, a starting piece, the number of steps to
// run, and a check on the result.
struct Contact {
  const char* what;
  float collide, ground;
  Piece start;
  int steps;
  // What the piece must show afterwards.
  bool (*holds)(const Piece&);
};

// The disc's left edge is at x = 0.5 - 0.25 / aspect; a piece just inside moves into the body.
TEST_F(Simulation, ContactsFollowCollideAndGround) {
  // With aspect 96/54 this is about 0.3875, just inside the disc's edge at about 0.3594 and moving
  // right, deeper into the body.
  const float inside = 0.5f - 0.2f / kAspect;
  // A piece at y = 0.045 falling at 1 uv/s reaches the floor at 0.04 in a single 1/60 s step.
  // Ground at 0.4 counts as no floor, while the sides still bounce. A piece at x = 0.005 moving
  // left at 1 uv/s reaches x = 0 in one step.
  const Contact cases[] = {
      {"the body pushes back", 1, 1, seeded(inside, 0.5f, 0.3f, 0, 0, 0.02f, 0, 0.5f), 1,
       [](const Piece& p) { return p[0][2] < 0 && p[0][0] < 0.5f - 0.2f / kAspect; }},
      {"Collide 0 passes through the body", 0, 1, seeded(inside, 0.5f, 0.3f, 0, 0, 0.02f, 0, 0.5f), 1,
       [](const Piece& p) { return p[0][2] > 0.29f && p[0][0] > 0.5f - 0.2f / kAspect; }},
      {"the floor bounces", 1, 1, seeded(0.2f, 0.045f, 0, -1, 4.9f), 2,
       [](const Piece& p) { return p[0][1] >= 0.03f + 0.01f && p[0][3] > 0.3f; }},
      {"Collide 0 falls through the floor", 0, 1, seeded(0.2f, 0.045f, 0, -1, 4.9f), 6,
       [](const Piece& p) { return p[0][1] < 0.0f; }},
      {"Ground off has no floor", 1, 0.4f, seeded(0.2f, 0.045f, 0, -1, 4.9f), 6,
       [](const Piece& p) { return p[0][1] < 0.0f; }},
      {"Ground off: the sides still bounce", 1, 0.4f, seeded(0.005f, 0.6f, -1, 0, 4.9f), 1,
       [](const Piece& p) { return p[0][0] == 0.0f && p[0][2] > 0.3f; }},
      {"Collide 0 leaves through the side", 0, 1, seeded(0.005f, 0.6f, -1, 0, 4.9f), 1,
       [](const Piece& p) { return p[0][0] < 0.0f && p[0][2] < 0; }},
  };
  for (const Contact& c : cases) {
    SCOPED_TRACE(c.what);
    framework::debris::release_debris(state_);
    ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
    // A still disc, so the body itself gives the piece no push.
    person(0.5f, 0.5f, 0.25f, 0, 0);
    put(11, c.start);
    framework::debris::StepInputs in = inputs_for(kSolid);
    in.collide = c.collide;
    in.ground = c.ground;
    for (int f = 0; f < c.steps; ++f) step(in);
    const Piece p = piece(11);
    EXPECT_TRUE(c.holds(p)) << "at (" << p[0][0] << ", " << p[0][1] << ") moving (" << p[0][2] << ", " << p[0][3]
                            << ")";
  }
}

TEST_F(Simulation, LightNeverCollides) {
  person(0.5f, 0.5f, 0.25f, 0, 0);
  // The piece starts just inside the disc's edge; after one step it must still move right at more
  // than 0.2.
  put(2, seeded(0.5f - 0.2f / kAspect, 0.5f, 0.3f, 0, 0.05f, 0.01f, 0, 0.5f));
  step(inputs_for(kLight));
  EXPECT_GT(piece(2)[0][2], 0.2f);
}

TEST_F(Simulation, ASlowLandingStaysDownAndSlidesToRest) {
  const float size = 0.02f, floorY = 0.03f + size * 0.5f;
  // The piece starts 0.0005 above floorY and sinks at -0.05, an arrival too slow to bounce.
  put(5, seeded(0.3f, floorY + 0.0005f, 0.3f, -0.05f, 4.9f, size));
  for (int f = 0; f < 120; ++f) {
    step(inputs_for(kSolid));
    const Piece p = piece(5);
    // At every step it must lie exactly on the floor with no vertical speed.
    ASSERT_NEAR(p[0][1], floorY, 1e-5f) << "step " << f;
    ASSERT_EQ(p[0][3], 0.0f) << "step " << f;
  }
  const Piece p = piece(5);
  EXPECT_GT(p[1][0], 0);
  // After 2 s, braking has nearly stopped it, and it has moved right of its start.
  EXPECT_LT(std::fabs(p[0][2]), 0.01f);
  EXPECT_GT(p[0][0], 0.3f);
}

TEST_F(Simulation, AfterACompileFailureNothingIsTriedUntilRelease) {
  framework::debris::release_debris(state_);
  // With the failure flag set, prepare must fail without creating the simulation or the output
  // target.
  state_.compileFailed = true;
  EXPECT_FALSE(framework::debris::debris_prepare(state_, kW, kH));
  EXPECT_EQ(state_.simulation, 0u);
  EXPECT_EQ(state_.output.target, nullptr);
  // Release clears the flag, so prepare works again.
  framework::debris::release_debris(state_);
  EXPECT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
}

TEST_F(Simulation, ASizeChangeKeepsThePiecesAndAReleaseKillsThem) {
  // Pieces 0 and 95 are written, and prepare at a new size must leave every stage texel unchanged.
  put(0, seeded(0.3f, 0.5f, 0.1f, 0.1f, 1));
  put(95, seeded(0.7f, 0.4f, -0.1f, 0.2f, 1));
  const std::array<Grid, 4> before = stages();
  ASSERT_TRUE(framework::debris::debris_prepare(state_, 128, 128));
  EXPECT_EQ(state_.prepared, (framework::pipeline::Size{128, 128}));
  const std::array<Grid, 4> after = stages();
  for (int s = 0; s < 4; ++s) EXPECT_EQ(after[s].texels, before[s].texels);

  const int current = state_.current;
  // Release resets prepared to {0, 0}. Preparing again keeps the same current set, but every piece
  // is dead.
  framework::debris::release_debris(state_);
  EXPECT_EQ(state_.prepared, (framework::pipeline::Size{0, 0}));
  ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
  EXPECT_EQ(state_.current, current);
  EXPECT_EQ(alive(), 0);
}

}  // namespace
}  // namespace debris_test
