// The GPU timestamp ring and the whole per-instance log on a real GL implementation: finished
// pairs become GPU samples, a pair still in flight is skipped rather than waited for, and release
// gives the queries back while the window carries on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/perf/frame_perf.h"
#include "framework/perf/gpu_timestamps.h"
#include "tests/gl/framework/perf/gpu_work.h"
#include "tests/support/docs_folders.h"
#include "tests/support/gl_test.h"

namespace {

using perf_test::GpuWork;

class Timestamps : public tv_test::GLTest {
 protected:
  // The work needs the context GLTest makes.
  void SetUp() override {
    GLTest::SetUp();
    work_.emplace();
  }
  void TearDown() override { framework::perf::release_timestamps(ring_); }

  void timed_frame() {
    framework::perf::stamp_frame_begin(ring_, window_);
    work_->run();
    framework::perf::stamp_frame_end(ring_);
  }

  framework::perf::TimestampRing ring_;
  framework::perf::PerfWindow window_;
  std::optional<GpuWork> work_;
};

TEST_F(Timestamps, FinishedPairsAreReadAtTheNextBegin) {
  for (int frame = 0; frame < 6; ++frame) {
    timed_frame();
    glFinish();
  }
  framework::perf::stamp_frame_begin(ring_, window_);
  EXPECT_EQ(ring_.pending, (std::array<bool, 4>{})) << "every finished pair is read";
  EXPECT_GE(window_.gpuSamples, 1);
  EXPECT_LE(window_.gpuSamples, 6);
  EXPECT_GT(window_.gpuSum, 0.0);
  EXPECT_GE(window_.gpuMax * window_.gpuSamples, window_.gpuSum);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Timestamps, PairStillInFlightSkipsItsTurn) {
  timed_frame();
  glFinish();
  // Pairs whose queries never ran stand for results that are late: they must not be waited for.
  ring_.pending[1] = ring_.pending[2] = ring_.pending[3] = true;
  framework::perf::stamp_frame_begin(ring_, window_);
  framework::perf::stamp_frame_end(ring_);
  while (glGetError() != GL_NO_ERROR) {
  }
  EXPECT_EQ(ring_.current, 1) << "the frame went untimed instead of reusing the busy pair";
  EXPECT_EQ(ring_.pending, (std::array<bool, 4>{false, true, true, true}));
  EXPECT_LE(window_.gpuSamples, 1);
}

TEST_F(Timestamps, ReleaseDeletesTheQueriesAndTheNextFrameMakesThem) {
  timed_frame();
  const std::array<GLuint, 8> old = ring_.queries;
  ASSERT_TRUE(glIsQuery(old[0]));
  framework::perf::release_timestamps(ring_);
  for (GLuint query : old) EXPECT_FALSE(glIsQuery(query));
  EXPECT_EQ(ring_.pending, (std::array<bool, 4>{}));

  timed_frame();
  glFinish();
  framework::perf::stamp_frame_begin(ring_, window_);
  EXPECT_NE(ring_.queries[0], 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class FrameLog : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    work_.emplace();
  }
  void TearDown() override { framework::perf::release_frame_perf(perf_); }

  // A frame of 60 fps on the test's clock; glFinish lets every timestamp come back in time.
  void frame(const framework::perf::PerfSources& sources) {
    framework::perf::frame_perf_begin(perf_, now_, switches_, sources);
    work_->run();
    framework::perf::frame_perf_end(perf_, now_ + 0.002, {"Tarn Vistara", 640, 360, 0.5f});
    glFinish();
    now_ += 1.0 / 60.0;
  }

  framework::perf::FramePerf perf_;
  framework::perf::PerfSwitches switches_;
  double now_ = 500.0;
  std::optional<GpuWork> work_;
};

TEST_F(FrameLog, WritesMeasuredGpuTimeIntoTheLine) {
  perf_test::DocsFolders docs;
  const bool variable = true;
  const framework::perf::PerfSources sources = docs.sources(&variable);
  while (docs.log_lines(0).empty() && now_ < 510.0) frame(sources);
  const std::vector<std::string> lines = docs.log_lines(0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("  Tarn Vistara        640x360   scale  50%   "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("gpu  -1.00"), std::string::npos) << lines[0];
}

TEST_F(FrameLog, ReleaseKeepsTheWindowCounting) {
  perf_test::DocsFolders docs;
  const bool variable = true;
  const framework::perf::PerfSources sources = docs.sources(&variable);
  for (int i = 0; i < 10; ++i) frame(sources);
  framework::perf::release_frame_perf(perf_);
  EXPECT_EQ(perf_.log.window.frames, 10);
  frame(sources);
  EXPECT_EQ(perf_.log.window.frames, 11);
  EXPECT_NE(perf_.ring.queries[0], 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
