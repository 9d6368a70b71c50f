// One instance's log on a clock the test drives: when it writes, where, what its window counts,
// and how quickly switching it on and off takes hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "framework/perf/perf_log.h"
#include "tests/support/docs_folders.h"

namespace {

using perf_test::DocsFolders;

constexpr double kFrame = 1.0 / 60.0;

// Frames of 60 fps, each taking cpuMs of the clock between begin and end.
class LogRun {
 public:
  explicit LogRun(framework::perf::PerfSources sources, double start = 1000.0)
      : sources_(std::move(sources)), now_(start) {}

  // Answers whether the frame was measured.
  bool frame(double cpuMs = 4.0) {
    const bool measured = framework::perf::begin_log_frame(log_, now_, switches_, sources_);
    framework::perf::end_log_frame(log_, now_ + cpuMs / 1000.0, {"Tarn Vistara", 1280, 720, 1.0f});
    now_ += kFrame;
    return measured;
  }
  void run_until(double until) {
    while (now_ < until) frame();
  }

  double now() const { return now_; }
  framework::perf::PerfLog& log() { return log_; }

 private:
  framework::perf::PerfSources sources_;
  framework::perf::PerfSwitches switches_;
  framework::perf::PerfLog log_;
  double now_;
};

const std::regex kLine(
    R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  Tarn Vistara       1280x720   scale 100%  ( \d\d\.\d) fps  gpu  -1\.00 ms \(max   0\.00\)  cpu  4\.00 ms \(max  4\.00\))");

TEST(PerfLog, NothingIsTouchedWhenNeitherSwitchIsOn) {
  DocsFolders docs;
  const bool variable = false;
  LogRun run(docs.sources(&variable));
  bool measured = false;
  while (run.now() < 1030.0) measured |= run.frame();
  EXPECT_FALSE(measured);
  EXPECT_EQ(docs.files(), std::vector<std::string>());
}

TEST(PerfLog, VariableAloneWritesAWindowLineEveryFiveSecondsToTheFirstFolder) {
  DocsFolders docs;
  const bool variable = true;
  LogRun run(docs.sources(&variable));
  run.run_until(1011.0);
  const std::vector<std::string> lines = docs.log_lines(0);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    EXPECT_NEAR(std::stod(m[1]), 60.0, 0.3) << line;
  }
  EXPECT_EQ(docs.files(), std::vector<std::string>{"docs/TarnFX/perf.log"});
}

TEST(PerfLog, MarkerInTheThirdFolderOnlyLogsThere) {
  DocsFolders docs;
  docs.add_marker_file(2);
  const bool variable = false;
  LogRun run(docs.sources(&variable));
  run.run_until(1006.0);
  EXPECT_EQ(docs.log_lines(2).size(), 1u);
  EXPECT_EQ(docs.files(), (std::vector<std::string>{"profile/TarnFX/perf_on", "profile/TarnFX/perf.log"}));
}

TEST(PerfLog, SwitchingOnAndOffTakesHoldWithinThreeSecondsAndRestartsTheWindow) {
  DocsFolders docs;
  bool variable = false;
  LogRun run(docs.sources(&variable));
  run.run_until(1010.0);

  variable = true;
  const double switchedOn = run.now();
  while (!run.frame()) ASSERT_LT(run.now(), switchedOn + 3.0 + kFrame);
  const double measuredFrom = run.now() - kFrame;
  EXPECT_DOUBLE_EQ(run.log().window.start, measuredFrom);
  // The first line closes the window five seconds after the log came on, and counts only its frames.
  while (docs.log_lines(0).empty()) {
    ASSERT_LT(run.now(), measuredFrom + 5.0 + kFrame);
    run.frame();
  }
  EXPECT_GE(run.now(), measuredFrom + 5.0);

  run.run_until(1030.0);
  variable = false;
  const double switchedOff = run.now();
  while (run.frame()) ASSERT_LT(run.now(), switchedOff + 3.0 + kFrame);
  const size_t written = docs.log_lines(0).size();
  run.run_until(1060.0);
  EXPECT_EQ(docs.log_lines(0).size(), written);

  // Back on: a fresh window, not one holding the frames from before the pause.
  variable = true;
  while (!run.frame()) ASSERT_LT(run.now(), 1063.0 + kFrame);
  EXPECT_EQ(run.log().window.frames, 1);
}

TEST(PerfLog, WindowWithGpuSamplesAveragesThem) {
  DocsFolders docs;
  const bool variable = true;
  LogRun run(docs.sources(&variable));
  run.frame();
  framework::perf::add_gpu_sample(run.log().window, 2.0);
  framework::perf::add_gpu_sample(run.log().window, 3.5);
  run.run_until(1006.0);
  const std::vector<std::string> lines = docs.log_lines(0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("gpu   2.75 ms (max   3.50)"), std::string::npos) << lines[0];
}

TEST(PerfLog, MissingFolderDropsTheLineAndStartsTheNextWindow) {
  DocsFolders docs(false);
  const bool variable = true;
  LogRun run(docs.sources(&variable));
  run.run_until(1005.1);
  EXPECT_FALSE(std::filesystem::exists(docs.folders()[0])) << "the log folder is never created";
  EXPECT_GT(run.log().window.start, 1005.0);
  EXPECT_LT(run.log().window.frames, 10);
}

// With FX_PERF set and no documents folder at all, the line would otherwise land in the host's
// working directory.
TEST(PerfLog, NoFolderAtAllWritesNothingIntoTheWorkingDirectory) {
  DocsFolders scratch;
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(scratch.root().c_str()), 0);
  const bool variable = true;
  LogRun run({[&] { return variable; }, [] { return std::vector<std::string>(); }});
  run.run_until(1011.0);
  EXPECT_TRUE(run.log().on);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(scratch.root()) / "perf.log"));
  ASSERT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
