/*
 * Checks write_detections, which puts an int count at the start of the buffer, followed by 32-byte
 * records of sixteen 16-bit fields. The fields are the score in hundredths, box x, y, w and h,
 * then ten landmark coordinates; field 15 is left unwritten. At most 1024 records are written.
 */
#include "detector/result_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace detector {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

FaceDetection face(float score, int x) { return {score, {x, -3, 70000, 4}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, -10}}; }

int16_t field(const std::vector<unsigned char>& buf, int record, int index) {
  int16_t v;
  // Records start after the 4-byte count. memcpy reads the int16 without relying on alignment.
  std::memcpy(&v, buf.data() + 4 + 32 * record + 2 * index, 2);
  return v;
}

TEST(ResultBuffer, RecordsHoldHundredthsAndLowSixteenBits) {
  std::vector<unsigned char> buf(kDetectionBufferBytes, 0xAB);
  const int* count = write_detections(buf.data(), {face(0.999f, 1), face(1.f, 2), face(0.2f, 3), face(0.57f, 4)});
  ASSERT_EQ(count, reinterpret_cast<int*>(buf.data()));
  EXPECT_EQ(*count, 4);
  // 0.999 gives 99, so scores are not rounded up.
  const int scores[4] = {99, 100, 20, 57};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(field(buf, k, 0), scores[k]);
    EXPECT_EQ(field(buf, k, 1), k + 1);
    EXPECT_EQ(field(buf, k, 2), -3);
    // 70000 keeps only its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(field(buf, k, 3), int16_t(70000 - 65536));
    EXPECT_EQ(field(buf, k, 4), 4);
    for (int i = 5; i < 14; ++i) EXPECT_EQ(field(buf, k, i), i - 4) << "field " << i;  // the points in order
    EXPECT_EQ(field(buf, k, 14), -10);
    EXPECT_EQ(field(buf, k, 15), int16_t(0xABAB));  // never written
  }
  EXPECT_EQ(buf[4 + 32 * 4], 0xAB);
}

TEST(ResultBuffer, EmptyResultLeavesRecordsUntouchedAndCountIsCapped) {
  std::vector<unsigned char> buf(kDetectionBufferBytes, 0x5A);
  EXPECT_EQ(*write_detections(buf.data(), {}), 0);
  for (size_t i = 4; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0x5A);

  const std::vector<FaceDetection> many(1500, face(0.5f, 1));
  EXPECT_EQ(*write_detections(buf.data(), many), 1024);
  // 1024 records end at byte 4 + 32 x 1024, so this byte keeps its fill.
  EXPECT_EQ(buf[4 + 32 * 1024], 0x5A);  // nothing beyond 32,772 bytes

  CaptureStderr();
  EXPECT_EQ(facedetect_cnn(nullptr, buf.data(), 1, 1, 3), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "facedetect_cnn: null buffer memory.\n");
}

}  // namespace
}  // namespace detector
