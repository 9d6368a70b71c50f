// Every allocation a detection makes through operator new is failed in turn: the detection must
// answer "no faces" (or its full answer, when the failure hit nothing it needed) and never end the
// process, also when the failure lands in a destructor handing a block back for reuse.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "detector/facedetect.h"
#include "layer_fixtures.h"

namespace {

std::atomic<long> allocations{0};
std::atomic<long> fail_at{-1};  // the allocation (counted from 0) that fails; -1: none

}  // namespace

void* operator new(std::size_t bytes) {
  if (allocations.fetch_add(1) == fail_at.load()) throw std::bad_alloc();
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace detector {
namespace {

bool same(const std::vector<FaceDetection>& a, const std::vector<FaceDetection>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].score != b[i].score || a[i].box.x != b[i].box.x || a[i].box.y != b[i].box.y || a[i].box.w != b[i].box.w ||
        a[i].box.h != b[i].box.h)
      return false;
  return true;
}

TEST(AllocationFailure, EveryFailedAllocationAnswersNoFaces) {
  test::TestNetwork net;
  net.randomise(23, 2.f);
  const ConvLayer* L = net.prepare();
  std::vector<unsigned char> px(size_t(96) * 80 * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(i * 37 % 251);

  detect_faces(L, px.data(), 96, 80, 3 * 96);  // the thread's reuse cache exists from here on
  allocations = 0;
  const std::vector<FaceDetection> full = detect_faces(L, px.data(), 96, 80, 3 * 96);
  const long count = allocations.load();
  ASSERT_GT(count, 0);
  ASSERT_FALSE(full.empty()) << "the fixture network should find something, or a failure could not show";

  int empty = 0;
  for (long k = 0; k < count; ++k) {
    testing::internal::CaptureStderr();
    allocations = 0;
    fail_at = k;
    const std::vector<FaceDetection> got = detect_faces(L, px.data(), 96, 80, 3 * 96);
    fail_at = -1;
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(got.empty() || same(got, full)) << "allocation " << k;
    empty += got.empty();
  }
  EXPECT_GT(empty, 0);
  EXPECT_TRUE(same(detect_faces(L, px.data(), 96, 80, 3 * 96), full));
}

}  // namespace
}  // namespace detector
