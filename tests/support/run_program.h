// Runs a program (tarn-host, ffprobe) without a shell and collects what it printed, plus the small
// file helpers the host tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// env entries ("NAME=value") replace or extend the test's own environment for the program.
ProgramRun run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
ProgramRun run_host(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// A fresh empty folder for one test.
std::string scratch_folder();

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
void write_png(const std::string& path, const Image& image);
Image read_png(const std::string& path);
// A picture whose every pixel differs from its neighbours, so a shift or scale shows.
Image pattern_image(int width, int height, bool with_alpha);

// Keeps empty fields: "a\t\tb" gives three parts, a trailing separator an empty last one.
std::vector<std::string> split(const std::string& text, char separator);

}  // namespace e2e
