// tarn-host's video paths: MP4 output checked with ffprobe, and that MP4 read back as input.
#include <gtest/gtest.h>
#include <map>

#include "tests/support/run_program.h"

namespace e2e {
namespace {

// ffprobe's key=value answers about the first video stream, frames counted by decoding.
std::map<std::string, std::string> probe(const std::string& path) {
  // -count_frames decodes the stream so nb_read_frames is an actual count. v:0 selects the first
  // video stream, and default=noprint_wrappers=1 prints bare key=value lines, with the duration
  // taken from the format section.
  const ProgramRun run =
      run_program({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,pix_fmt,width,height,nb_read_frames:format=duration", "-of",
                   "default=noprint_wrappers=1", path});
  std::map<std::string, std::string> fields;
  for (const std::string& line : split(run.out, '\n')) {
    const size_t eq = line.find('=');
    // The split is at the first '=' only, so a value that itself contains '=' stays whole; lines
    // without one are ignored.
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

TEST(HostVideo, Mp4OutputIsH264WithTheRightSizeFrameCountAndDuration) {
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", pattern_image(8, 8, false));
  const std::string video = folder + "/clip.mp4";
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", folder + "/in.png", "--output", video,
                                   "--size", "32x24", "--frames", "6", "--fps", "12"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::string> fields = probe(video);
  EXPECT_EQ(fields["codec_name"], "h264");
  EXPECT_EQ(fields["pix_fmt"], "yuv420p");
  EXPECT_EQ(fields["width"], "32");
  EXPECT_EQ(fields["height"], "24");
  EXPECT_EQ(fields["nb_read_frames"], "6");
  // Six frames at 12 fps last 6 / 12 = 0.5 s.
  EXPECT_NEAR(std::stod(fields["duration"]), 0.5, 1e-3);
}

TEST(HostVideo, AVideoInputSuppliesSuccessiveFramesAtItsOwnRate) {
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", pattern_image(8, 8, false));
  // A name that would mean something to a shell or to ffmpeg's option parser.
  const std::string video = folder + "/-odd name; $(x).mp4";
  ASSERT_EQ(run_host({"--plugin", FIXTURE_PLUGIN, "--input", folder + "/in.png", "--output", video, "--size", "16x12",
                      "--frames", "4", "--fps", "8"})
                .exitCode,
            0);
  const std::string frames = folder + "/frames/";
  // The video is 4 frames at 8 fps, read back with no --frames or --fps. The last frame's time
  // must be 3/8 = 0.375, immediately followed by call 19, so the video's own rate sets the times.
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", video, "--output", frames});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("time 0.375\nprocess 16x12 hardware 16x12\ncall 19\n"), std::string::npos) << run.out;
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(read_png(frames + "frame_00000" + std::to_string(i) + ".png").width, 16) << i;
  // There must be no fifth frame; the check expects read_png to give width 0 for it.
  EXPECT_EQ(read_png(frames + "frame_000005.png").width, 0);

  const ProgramRun limited =
      run_host({"--plugin", FIXTURE_PLUGIN, "--input", video, "--output", folder + "/one.png", "--frames", "2"});
  ASSERT_EQ(limited.exitCode, 0) << limited.err;
  EXPECT_NE(limited.out.find("time 0.125\nprocess 16x12 hardware 16x12\ncall 19\n"), std::string::npos) << limited.out;
}

}  // namespace
}  // namespace e2e
