// Detector records for tests: a plausible upright face and the result buffer layout.
#pragma once

#include <cstring>
#include <vector>

#include "face/detection/detector_records.h"

namespace face_test {

// Box 100,100 100 x 120; eyes level 40 apart; nose and mouth centred below them.
inline face::DetectorRecord upright_face(int16_t score = 90) {
  face::DetectorRecord r;
  const int16_t v[16] = {score, 100, 100, 100, 120, 130, 140, 170, 140, 150, 165, 135, 190, 165, 190, 0};
  std::memcpy(r.v, v, sizeof v);
  return r;
}

// What facedetect_cnn leaves in its buffer: the count, then 32 bytes per record.
inline int* write_result(unsigned char* buffer, const std::vector<face::DetectorRecord>& records) {
  const int count = int(records.size());
  std::memcpy(buffer, &count, 4);
  for (size_t k = 0; k < records.size(); ++k) std::memcpy(buffer + 4 + 32 * k, records[k].v, 32);
  return reinterpret_cast<int*>(buffer);
}

}  // namespace face_test
