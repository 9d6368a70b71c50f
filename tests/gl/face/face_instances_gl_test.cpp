// Several Face instances on one context with their workers running freely (no sync mode): the
// process-wide gate keeps at most two detections in progress, and instances made and destroyed in
// a loop, also while their detection runs, neither hang nor leave a detection counted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "face/detection/detection_gate.h"
#include "face/face.h"
#include "tests/gl/face/picture.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"

namespace {

using namespace ffgl;

int32_t detections_in_progress() {
  face::DetectionGate& gate = face::detection_gate();
  std::lock_guard<std::mutex> g(gate.mutex);
  return gate.inProgress;
}

// Watches the gate from its own thread for as long as it lives.
class GateWatch {
 public:
  GateWatch()
      : thread_([this] {
          while (!done_.load()) {
            const int32_t now = detections_in_progress();
            int32_t seen = most_.load();
            while (now > seen && !most_.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~GateWatch() {
    done_.store(true);
    thread_.join();
  }
  int32_t most() const { return most_.load(); }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int32_t> most_{0};
  std::thread thread_;
};

class FaceInstances : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    std::string error;
    face_wiring::Picture picture = face_wiring::astronaut_picture(error);
    ASSERT_EQ(error, "");
    face_ = std::make_unique<face_wiring::FaceHost>(std::move(picture));
  }
  void TearDown() override { face_.reset(); }

  std::unique_ptr<face_wiring::FaceHost> face_;
};

TEST_F(FaceInstances, ThreeInstancesNeverHaveMoreThanTwoDetectionsInProgress) {
  std::vector<FFInstanceID> ids;
  std::vector<Face*> faces;
  for (int i = 0; i < 3; ++i) {
    ids.push_back(face_->instantiate());
    ASSERT_NE(ids.back(), nullptr);
    faces.push_back(face_->factory.last);
  }
  {
    GateWatch watch;
    // Frames until every instance has had a few detections published.
    auto enough = [&] {
      for (Face* f : faces) {
        if (f->tracker().consumedGeneration < 3) return false;
      }
      return true;
    };
    for (int round = 0; round < 3000 && !enough(); ++round) {
      for (FFInstanceID id : ids) ASSERT_EQ(face_->host.process(id, *face_->target), FF_SUCCESS);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(enough());
    EXPECT_LE(watch.most(), 2);
    EXPECT_GE(watch.most(), 1);
    for (Face* f : faces) EXPECT_FALSE(f->tracker().tracks.empty()) << "each instance found the faces";
  }
  for (FFInstanceID id : ids) EXPECT_EQ(face_->host.deinstantiate(id), FF_SUCCESS);
  EXPECT_EQ(detections_in_progress(), 0);
}

TEST_F(FaceInstances, MakingAndDestroyingInstancesWhileDetectionsRunNeitherHangsNorLeavesACount) {
  // One long-lived instance keeps the gate busy while others come and go around it.
  const FFInstanceID steady = face_->instantiate();
  ASSERT_NE(steady, nullptr);
  GateWatch watch;
  for (int cycle = 0; cycle < 12; ++cycle) {
    SCOPED_TRACE(cycle);
    const FFInstanceID id = face_->instantiate();
    ASSERT_NE(id, nullptr);
    // Destroyed after 1 to 4 frames: with a read in flight, a detection pending or one running.
    for (int frame = 0; frame <= cycle % 4; ++frame) {
      ASSERT_EQ(face_->host.process(id, *face_->target), FF_SUCCESS);
      ASSERT_EQ(face_->host.process(steady, *face_->target), FF_SUCCESS);
      if (cycle % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    ASSERT_EQ(face_->host.deinstantiate(id), FF_SUCCESS);
  }
  EXPECT_LE(watch.most(), 2);
  EXPECT_EQ(face_->host.deinstantiate(steady), FF_SUCCESS);
  EXPECT_EQ(detections_in_progress(), 0);
}

}  // namespace
