// The debris drawing pass: the picture alone when nothing lives, perspective and layering by
// depth, and valid premultiplied output whatever the pieces and the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ffgl/scoped_bindings.h"
#include "tests/gl/framework/debris/debris_fixture.h"

namespace debris_test {
namespace {

constexpr int kSandDust = 8;

struct Drawing : DebrisTest {
  // The effect's picture: opaque on the left half, transparent on the right, with colour above
  // its alpha in one corner (invalid premultiplied colour the output must not pass on).
  Grid picture() {
    Grid g(kW, kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (x < kW / 2) g.at(x, y) = {0.2f, 0.3f, 0.4f, 1};
        if (x > kW - 10 && y > kH - 10) g.at(x, y) = {0.8f, 0.6f, 0.1f, 0.4f};
      }
    }
    return g;
  }

  // Every tile of the atlas one colour.
  void paint_atlas(Vec4 colour) {
    pipeline_test::upload(state_.atlases[state_.current],
                          Grid(framework::debris::kAtlasWidth, framework::debris::kAtlasHeight, colour));
  }

  // Pixels where the output's alpha exceeds half of its largest value within r pixels of (px, py).
  int half_coverage(const Grid& g, int px, int py, int r) {
    float peak = 0;
    for (int y = py - r; y <= py + r; ++y) {
      for (int x = px - r; x <= px + r; ++x) peak = std::max(peak, g.at(x, y)[3]);
    }
    int n = 0;
    for (int y = py - r; y <= py + r; ++y) {
      for (int x = px - r; x <= px + r; ++x) n += g.at(x, y)[3] > 0.5f * peak;
    }
    return n;
  }
};

TEST_F(Drawing, WithoutLivingPiecesTheOutputIsThePictureClampedToItsAlpha) {
  pipeline_test::upload(state_.outputTarget(), picture());
  const Grid fx = pipeline_test::read_back(state_.outputTarget());
  // A dead piece in the middle of the picture draws nothing.
  put(4, seeded(0.3f, 0.5f, 0, 0, 1, 0.05f, 0, 0));
  step(inputs_for(kSandDust));
  const Grid got = pipeline_test::read_back(out_);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Vec4 f = fx.at(x, y);
      const Vec4 want = {std::min(f[0], f[3]), std::min(f[1], f[3]), std::min(f[2], f[3]), f[3]};
      ASSERT_EQ(got.at(x, y), want) << x << ", " << y;
    }
  }
}

// A piece in the middle of the frame, on the transparent side, at three depths: z = -1 is twice
// the size of z = 0 and z = 3 0.4 of it; z = 3 is dimmed by 45 %.
TEST_F(Drawing, DepthScalesAndDimsPieces) {
  paint_atlas({0.5f, 0.4f, 0.3f, 1});
  const float depths[] = {0, -1, 3};
  int area[3] = {0, 0, 0};
  Vec4 centre[3];
  for (int d = 0; d < 3; ++d) {
    put(9, seeded(0.5f, 0.5f, 0, 0, 1, 0.15f, depths[d]));
    framework::debris::StepInputs in = inputs_for(kSandDust, 1e-6f);
    in.collide = 0;
    step(in);
    const Grid got = pipeline_test::read_back(out_);
    area[d] = half_coverage(got, kW / 2, kH / 2, 25);
    centre[d] = got.at(kW / 2, kH / 2);
    paint_atlas({0.5f, 0.4f, 0.3f, 1});  // the step swapped atlases
  }
  EXPECT_NEAR(std::sqrt(static_cast<float>(area[1]) / area[0]), 2.0f, 0.15f);
  EXPECT_NEAR(std::sqrt(static_cast<float>(area[2]) / area[0]), 0.4f, 0.06f);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(centre[2][c] / centre[2][3], 0.55f * centre[0][c] / centre[0][3], 0.01f);
}

// Over the opaque half a piece in front of the figure shows and one behind it does not.
TEST_F(Drawing, NearPiecesPassInFrontOfTheFigureAndFarOnesBehind) {
  const Grid fx = picture();
  for (float z : {-1.0f, 3.0f}) {
    SCOPED_TRACE(z);
    pipeline_test::upload(state_.outputTarget(), fx);
    paint_atlas({0.9f, 0.1f, 0.1f, 1});
    put(9, seeded(0.35f, 0.5f, 0, 0, 1, 0.06f, z));
    framework::debris::StepInputs in = inputs_for(kSandDust, 1e-6f);
    in.collide = 0;
    step(in);
    const Grid got = pipeline_test::read_back(out_);
    // The piece's projected centre: perspective pulls it towards the frame centre.
    const float persp = 2.0f / (2.0f + z);
    const int px = static_cast<int>((0.5f + (0.35f - 0.5f) * persp) * kW), py = kH / 2;
    const Vec4 p = got.at(px, py);
    const Vec4 f = pipeline_test::read_back(state_.outputTarget()).at(px, py);
    if (z < 0) {
      EXPECT_GT(p[0] - f[0], 0.2f) << "red piece over the blue-grey figure";
    } else {
      EXPECT_EQ(p, f);
    }
  }
}

// Every material with pieces everywhere (all depths, speeds, ages, angles) over a picture with
// invalid colour: every pixel is valid premultiplied colour.
TEST_F(Drawing, EveryMaterialDrawsValidPremultipliedColour) {
  std::mt19937 random(12);
  std::uniform_real_distribution<float> u(0, 1);
  for (int row = 0; row < framework::debris::kMaterialCount; ++row) {
    SCOPED_TRACE(row);
    pipeline_test::upload(state_.outputTarget(), picture());
    paint_atlas({0.9f, 0.8f, 0.7f, 0.8f});
    for (int i = 0; i < framework::debris::kPieces; ++i) {
      Piece p = seeded(u(random), u(random), 2 * u(random) - 1, 2 * u(random) - 1, 1, 0.01f + 0.08f * u(random),
                       -1.1f + 4.1f * u(random), u(random));
      p[1][2] = 6 * u(random);
      p[2][1] = 97 * u(random);
      p[3][2] = 6 * u(random);
      put(i, p);
    }
    framework::debris::StepInputs in = inputs_for(row, 1.0f / 15);
    in.collide = 0;
    step(in);
    const Grid got = pipeline_test::read_back(out_);
    int drawn = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const Vec4 c = got.at(x, y);
        ASSERT_TRUE(c[3] >= 0 && c[3] <= 1) << x << ", " << y << " alpha " << c[3];
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(c[k] >= 0 && c[k] <= c[3]) << x << ", " << y << " channel " << k;
        drawn += x >= kW / 2 && c[3] > 0.01f;
      }
    }
    EXPECT_GT(drawn, 20) << "pieces show on the transparent half";
  }
}

}  // namespace
}  // namespace debris_test
