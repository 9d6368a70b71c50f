// The per-pass timing on a real GL implementation: eight marks a frame, a "passes ms:" line of
// their averages every 30 frames, no query left running; and all eight marks inside a whole
// frame of the pipeline, which leaves the host's state as it found it.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "framework/perf/pass_timing.h"
#include "tests/gl/framework/perf/gpu_work.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/pipe_effect.h"

namespace {

// One report line holds eight labelled averages, each with exactly three decimals. regex_match
// needs the whole line to fit, while regex_search finds it anywhere in the captured stderr.
const std::regex kPassLine(
    R"(passes ms: stab (\d+\.\d{3}) fields (\d+\.\d{3}) hist (\d+\.\d{3}) pre (\d+\.\d{3}) state (\d+\.\d{3}) main (\d+\.\d{3}) blit (\d+\.\d{3}) debris (\d+\.\d{3}))");

// Rewinds first, so a call made between writes still sees every line so far. A line longer than
// 511 characters would come back from fgets in pieces.
std::vector<std::string> lines_of(FILE* file) {
  std::rewind(file);
  std::vector<std::string> lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file)) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Answers the name of the GL_TIME_ELAPSED query now running, or 0 when none is, so a test can see
// that no mark was left open.
GLint running_elapsed_query() {
  GLint query = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &query);
  return query;
}

class PassTimes : public tv_test::GLTest {
 protected:
  void TearDown() override {
    // The fixture deletes the queries the marks made. out_ is null if tmpfile failed, hence the
    // check.
    glDeleteQueries(framework::perf::kPassMarks, timing_.queries.data());
    if (out_) std::fclose(out_);
  }

  framework::perf::PassTiming timing_{true};
  FILE* out_ = std::tmpfile();
};

TEST_F(PassTimes, SixtyFramesGiveTwoLinesOfEightAverages) {
  perf_test::GpuWork work;
  for (int frame = 0; frame < 60; ++frame) {
    for (int mark = 0; mark < framework::perf::kPassMarks; ++mark) {
      framework::perf::begin_mark(timing_, static_cast<framework::perf::PassMark>(mark));
      if (mark == framework::perf::kMarkMain) work.run();
    }
    // The frame's end writes a line once 30 frames are summed, so one line exists after frame 29
    // and two after frame 59.
    framework::perf::end_pass_frame(timing_, out_);
    ASSERT_EQ(running_elapsed_query(), 0) << "frame " << frame;
    // Every mark's result must have been read back by the frame's end.
    ASSERT_EQ(timing_.pending, (std::array<bool, framework::perf::kPassMarks>{})) << "frame " << frame;
    if (frame == 29) {
      EXPECT_EQ(lines_of(out_).size(), 1u);
    }
  }
  const std::vector<std::string> lines = lines_of(out_);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, kPassLine)) << line;
  }
  // Frame 59 has just written a line, so every sum must be back at zero.
  EXPECT_EQ(timing_.sums, (std::array<double, framework::perf::kPassMarks>{})) << "the sums start again after a line";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PassTimes, WholeFramesBeginEveryMarkAndKeepTheHostState) {
  // This is the process-wide timing the pipeline itself uses; its on flag is restored at the end
  // so later tests find it as it was.
  framework::perf::PassTiming& process = framework::perf::process_pass_timing();
  const bool wasOn = process.on;
  process.on = true;
  std::array<std::array<unsigned char, 4>, 16> pixels{};
  const GLuint input =
      tv_test::make_input_texture(4, 4, std::vector<std::array<unsigned char, 4>>(pixels.begin(), pixels.end()));
  {
    ffgl::Dispatcher d{pipeline_test::pipe_description({})};
    tv_test::TestHost host{d};
    host.input = {4, 4, 4, 4, input};
    const ffgl::FFInstanceID id = host.instantiate(320, 180);
    ASSERT_NE(id, nullptr);
    // Half scale, so the scale-up runs between its marks too.
    auto& effect = *static_cast<pipeline_test::PipeEffect*>(static_cast<CFFGLPlugin*>(id));
    ffgl::SetParameterStruct scale{effect.index("Render_Scale"), {}};
    const float half = 3;
    // The parameter value travels as the float's bits in the struct's value field, hence the
    // memcpy.
    std::memcpy(&scale.NewParameterValue, &half, sizeof half);
    d.call(ffgl::FF_SET_PARAMETER, ffgl::mixed_pointer(&scale), id);

    tv_test::FloatTarget target(320, 180);
    target.bind();
    const tv_test::GLState before = tv_test::capture_gl_state();
    testing::internal::CaptureStderr();
    // kPassReportFrames frames are enough for exactly one report, which here goes to stderr.
    for (int frame = 0; frame < framework::perf::kPassReportFrames; ++frame)
      ASSERT_EQ(host.process(id, target), ffgl::FF_SUCCESS);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(tv_test::capture_gl_state(), before);
    EXPECT_EQ(running_elapsed_query(), 0);
    // glIsQuery is true only for a name that has been used in a begin, so this shows each of the
    // eight marks ran at least once.
    for (GLuint query : process.queries) EXPECT_TRUE(glIsQuery(query)) << "a mark that never began";
    std::smatch m;
    EXPECT_TRUE(std::regex_search(err, m, kPassLine)) << err;
    EXPECT_EQ(host.deinstantiate(id), ffgl::FF_SUCCESS);
  }
  glDeleteTextures(1, &input);
  process.on = wasOn;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
