// The per-pass timing of the product plugin through tarn-host: switched on by FX_PASS_TIMES when
// the plugin loads, a "passes ms:" line of eight averages on standard error every 30 frames, and
// not a word of it otherwise.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

const std::regex kPassLine(
    R"(passes ms: stab \d+\.\d{3} fields \d+\.\d{3} hist \d+\.\d{3} pre \d+\.\d{3} state \d+\.\d{3} main \d+\.\d{3} blit \d+\.\d{3} debris \d+\.\d{3})");

std::vector<std::string> pass_lines(const std::string& err) {
  std::vector<std::string> lines;
  for (const std::string& line : e2e::split(err, '\n')) {
    if (line.find("passes ms:") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

e2e::ProgramRun run_frames(const char* frames, const std::vector<std::string>& env) {
  std::vector<std::string> with = env;
  with.push_back("LSAN_OPTIONS=detect_leaks=0");
  const std::string output = e2e::scratch_folder() + "/last.png";
  return e2e::run_host({"--plugin", PLUGIN, "--size", "320x180", "--frames", frames, "--output", output}, with);
}

TEST(PassTimes, SixtyFramesPrintTwoLinesOfEightFigures) {
  const e2e::ProgramRun run = run_frames("60", {"FX_PASS_TIMES=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = pass_lines(run.err);
  ASSERT_EQ(lines.size(), 2u) << run.err;
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, kPassLine)) << line;
}

TEST(PassTimes, SilentWithoutTheVariable) {
  const e2e::ProgramRun run = run_frames("30", {});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(pass_lines(run.err), std::vector<std::string>());
}

}  // namespace
