/*
 * Tests reading a label file in which a "# path" line starts a picture and each following line
 * describes one face. read_labels fills a vector of pictures and returns false with a message when
 * a line is malformed. The test writes the file into the test temporary directory, reads it back,
 * then overwrites it with broken contents one at a time.
 */
#include "detector_eval/label_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace detector_eval {
namespace {

TEST(LabelFile, ReadsFacesPerPictureAndRejectsBrokenLines) {
  const std::string dir = testing::TempDir();
  const std::string file = dir + "labels.txt";
  {
    std::ofstream out(file);
    // A face line holds x y w h, then five landmarks each as x, y and a flag, then a final value:
    // 4 + 15 + 1 = 20 numbers. The second face has landmarks of -1 and a final 0.0, an ignore
    // region, and b.jpg has no faces.
    out << "# images/a.jpg\n"
           "1 2 30 40 5 6 0.0 7 8 0.0 9 10 0.0 11 12 0.0 13 14 0.0 1.0\n"
           "100 2 3 4 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0.0\n"
           "# images/b.jpg\n";
  }
  std::vector<LabelImage> labels;
  std::string error;
  ASSERT_TRUE(read_labels(file, labels, error)) << error;
  ASSERT_EQ(labels.size(), 2u);
  // The picture path is resolved against the directory of the label file.
  EXPECT_EQ(labels[0].path, dir + "images/a.jpg");
  ASSERT_EQ(labels[0].faces.size(), 2u);
  EXPECT_EQ(labels[0].faces[0].h, 40.f);
  EXPECT_EQ(labels[0].faces[0].landmarks[2], 7.f);  // second point's x, skipping the visibility flag
  EXPECT_EQ(labels[0].faces[0].landmarks[9], 14.f);
  EXPECT_TRUE(labels[0].faces[0].has_landmarks());
  EXPECT_TRUE(labels[0].faces[1].ignore_region());
  EXPECT_TRUE(labels[1].faces.empty());

  // Broken inputs: a face line before any "# path" line, and face lines with 19 and with 21
  // numbers instead of 20.
  for (const char* broken : {"1 2 3 4\n", "# a.jpg\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n",
                             "# a.jpg\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"}) {
    // The temporary stream is flushed and closed at the end of this statement, before read_labels
    // opens the file.
    std::ofstream(file) << broken;
    std::vector<LabelImage> ignored;
    EXPECT_FALSE(read_labels(file, ignored, error)) << broken;
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace detector_eval
