/*
 * Tests DetectionWorker, which takes one RGBA frame at a time, runs a detect function on it from a
 * thread, and publishes the resulting face observations under a generation number that take_new
 * hands out once. FakeDetector stands in for the detector: it records the BGR image it was given
 * and can hold every call until released, which lets tests catch the worker while busy, stopping
 * or letting go. FullGate fills the process-wide detection gate to show which workers wait at it,
 * and the stress tests count detect calls running at once across several workers.
 */
#include "face/detection/detection_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "face/detection/detection_gate.h"
#include "face/detection/detector_records.h"
#include "face/tracking/face_tracker.h"
#include "platform/log.h"
#include "tests/unit/face/detection/record_fixtures.h"

namespace face {
namespace {

using face_test::upright_face;

// Long enough that only a hung worker reaches it; the tests that expect a wait to run out pass far
// smaller values.
constexpr int64_t kLongWait = int64_t(60) * 1000000000;  // only a broken worker waits this long

// Answers with the faces it holds, remembers what it saw, and can hold every call until released.
struct FakeDetector {
  std::mutex m;
  std::condition_variable cv;
  // While true, each detect call blocks inside the fake until set_hold(false).
  bool hold = false;
  // Number of detect calls that reached the fake, guarded by m; wait_entered blocks until it
  // reaches a count.
  int entered = 0;
  std::vector<detector::FaceDetection> faces;
  // Copy of the BGR bytes of the last call, so tests can inspect pixels after the call returns.
  std::vector<uint8_t> image;
  int width = 0, height = 0, step = 0;

  DetectFunction function() {
    return [this](const unsigned char* bgr, int w, int h, int row_step) {
      std::unique_lock<std::mutex> g(m);
      ++entered;
      // Copies row_step * h bytes, the whole image including any row padding.
      image.assign(bgr, bgr + size_t(row_step) * size_t(h));
      width = w, height = h, step = row_step;
      // Wakes wait_entered first, then waits on the same condition variable, which releases m so
      // set_hold can take it.
      cv.notify_all();
      cv.wait(g, [&] { return !hold; });
      return faces;
    };
  }
  void wait_entered(int n) {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return entered >= n; });
  }
  void set_hold(bool on) {
    std::lock_guard<std::mutex> g(m);
    hold = on;
    cv.notify_all();
  }
};

// Zeroed frame of 4 bytes per pixel, the size submit expects for w x h.
std::vector<uint8_t> frame(int32_t w, int32_t h) { return std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0); }

TEST(DetectionWorker, PublishesEachHandedOverFrameOnceWithANewGeneration) {
  FakeDetector fake;
  fake.faces = {upright_face(0.91f)};
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());

  std::vector<uint8_t> rgba = frame(400, 300);
  // The readback is bottom-up, so the first four bytes belong to the bottom-left pixel.
  rgba[0] = 1, rgba[1] = 2, rgba[2] = 3;  // first pixel read: the bottom-left corner
  ASSERT_TRUE(worker.submit(std::move(rgba), 400, 300, 2.5));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  EXPECT_FALSE(worker.busy());
  EXPECT_EQ(fake.width, 400);
  EXPECT_EQ(fake.height, 300);
  // 400 pixels * 3 BGR bytes = 1200 bytes per row, with no padding.
  EXPECT_EQ(fake.step, 1200);
  // The bottom-left pixel moves to the start of the last output row, 299 * 1200, and R, G, B = 1,
  // 2, 3 are stored as 3, 2, 1.
  const size_t bottom_left = size_t(299) * 1200;
  EXPECT_EQ(fake.image[bottom_left], 3);
  EXPECT_EQ(fake.image[bottom_left + 1], 2);
  EXPECT_EQ(fake.image[bottom_left + 2], 1);

  uint32_t consumed = 0;
  double foundTime = 0;
  std::vector<FaceObservation> list;
  // consumed receives the generation of the result: 1 for the first frame handed over.
  ASSERT_TRUE(worker.take_new(consumed, list, foundTime));
  EXPECT_EQ(consumed, 1u);
  EXPECT_EQ(foundTime, 2.5);  // the time of the frame the list was found in
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0].confidence, 0.91f);
  // x0 is the box's left edge divided by the 400-pixel frame width.
  EXPECT_FLOAT_EQ(list[0].x0, 0.25f);
  // A generation already taken is not handed out again.
  EXPECT_FALSE(worker.take_new(consumed, list, foundTime));

  fake.faces.clear();
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  ASSERT_TRUE(worker.take_new(consumed, list, foundTime));
  EXPECT_EQ(consumed, 2u);
  // An empty detection still publishes, as generation 2 with an empty list.
  EXPECT_TRUE(list.empty());
}

TEST(DetectionWorker, TheStrictFlagDecidesAtConversion) {
  FakeDetector fake;
  detector::FaceDetection wide = upright_face();
  wide.box.h = 50;
  fake.faces = {wide};
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());
  uint32_t consumed = 0;
  double foundTime = 0;
  std::vector<FaceObservation> list;

  // The worker starts with strict filtering on, so the box 50 tall is rejected as implausible and
  // the list is empty.
  ASSERT_TRUE(worker.submit(frame(400, 400), 400, 400, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  ASSERT_TRUE(worker.take_new(consumed, list, foundTime));
  EXPECT_TRUE(list.empty());

  // The flag is read when the next result is converted, so the same box now gets through.
  worker.set_strict(false);
  ASSERT_TRUE(worker.submit(frame(400, 400), 400, 400, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  ASSERT_TRUE(worker.take_new(consumed, list, foundTime));
  EXPECT_EQ(list.size(), 1u);
}

TEST(DetectionWorker, RefusesFramesWhoseBytesDoNotMatchTheirSize) {
  FakeDetector fake;
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());
  // A 2 x 2 frame needs 16 bytes, not 15; 0 x 0 and negative sizes are refused whatever the byte
  // count. A refused frame must not leave the worker busy.
  EXPECT_FALSE(worker.submit(std::vector<uint8_t>(15), 2, 2, 0.0));
  EXPECT_FALSE(worker.submit(std::vector<uint8_t>(), 0, 0, 0.0));
  EXPECT_FALSE(worker.submit(std::vector<uint8_t>(16), -2, -2, 0.0));
  EXPECT_FALSE(worker.busy());
}

TEST(DetectionWorker, BusyUntilPublishedAndTheWaitIsBounded) {
  FakeDetector fake;
  fake.hold = true;
  // Second argument true, the mode that SyncModeBypassesTheGate shows skipping the gate.
  DetectionWorker worker(fake.function(), true);
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  fake.wait_entered(1);
  EXPECT_TRUE(worker.busy());
  // Only one frame is in flight: a second submit is refused while the first is still held in the
  // detector.
  EXPECT_FALSE(worker.submit(frame(32, 32), 32, 32, 0.0));  // one frame in flight at a time
  // The short wait runs out while the detector still holds the frame.
  EXPECT_FALSE(worker.wait_published(1000000));
  fake.set_hold(false);
  EXPECT_TRUE(worker.wait_published(kLongWait));
  EXPECT_FALSE(worker.busy());
  EXPECT_EQ(fake.width, 64);
}

TEST(DetectionWorker, WaitingNeverHangsWithoutARunningWorker) {
  FakeDetector fake;
  DetectionWorker never_started(fake.function(), true);
  // submit accepts the frame with no thread running; it stays pending and busy, and the wait must
  // return false.
  ASSERT_TRUE(never_started.submit(frame(64, 64), 64, 64, 0.0));
  EXPECT_FALSE(never_started.wait_published(kLongWait * 1000));
  EXPECT_TRUE(never_started.busy());

  DetectionWorker stopped(fake.function(), true);
  ASSERT_TRUE(stopped.start());
  stopped.stop();
  // After stop, a frame is still accepted but no thread publishes it.
  ASSERT_TRUE(stopped.submit(frame(64, 64), 64, 64, 0.0));
  EXPECT_FALSE(stopped.wait_published(kLongWait * 1000));
}

TEST(DetectionWorker, AFramePendingBeforeStartIsPickedUp) {
  FakeDetector fake;
  DetectionWorker worker(fake.function(), false);
  // A frame handed over before start is detected once the thread starts.
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  ASSERT_TRUE(worker.start());
  EXPECT_TRUE(worker.wait_published(kLongWait));
  EXPECT_EQ(fake.entered, 1);
}

TEST(DetectionWorker, StopLetsARunningDetectionPublishAndALaterStartRunsAgain) {
  FakeDetector fake;
  fake.hold = true;
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  fake.wait_entered(1);
  // stop runs on its own thread because it does not return while the held detection is running;
  // releasing the hold lets the detection finish and publish.
  std::thread stopper([&] { worker.stop(); });
  fake.set_hold(false);
  stopper.join();
  uint32_t consumed = 0;
  double foundTime = 0;
  std::vector<FaceObservation> list;
  EXPECT_TRUE(worker.take_new(consumed, list, foundTime));
  EXPECT_FALSE(worker.busy());

  // A stopped worker can be started again and detects new frames.
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  EXPECT_TRUE(worker.wait_published(kLongWait));
  EXPECT_EQ(fake.entered, 2);
}

TEST(DetectionWorker, LetGoWaitsForTheThreadToLeaveAndNeverJoinsIt) {
  FakeDetector fake;
  fake.hold = true;
  auto worker = std::make_unique<DetectionWorker>(fake.function(), false);
  ASSERT_TRUE(worker->start());
  ASSERT_TRUE(worker->submit(frame(64, 64), 64, 64, 0.0));
  fake.wait_entered(1);
  // Still inside the detector: the thread uses the worker, which must then stay.
  EXPECT_FALSE(worker->let_go(20 * 1000000));
  fake.set_hold(false);
  // Once the detection finishes, let_go succeeds and the thread no longer depends on the worker
  // object.
  EXPECT_TRUE(worker->let_go(kLongWait));
  // Detached: destroying the worker neither joins nor waits.
  worker.reset();

  DetectionWorker idle(fake.function(), false);
  ASSERT_TRUE(idle.start());
  EXPECT_TRUE(idle.let_go(kLongWait));
  // A second let_go with nothing left running also succeeds.
  EXPECT_TRUE(idle.let_go(kLongWait)) << "nothing left to let go";
}

// Occupies every slot of the process-wide gate for the life of the object.
struct FullGate {
  // Saves the gate's count under its mutex and fills every slot, so any worker that waits at the
  // gate blocks.
  FullGate() {
    std::lock_guard<std::mutex> g(detection_gate().mutex);
    saved = detection_gate().inProgress;
    detection_gate().inProgress = kMaxConcurrentDetections;
  }
  ~FullGate() {
    {
      std::lock_guard<std::mutex> g(detection_gate().mutex);
      detection_gate().inProgress = saved;
    }
    // Restores the saved count, then notifies after releasing the mutex so blocked workers recheck
    // the gate.
    detection_gate().condition.notify_all();
  }
  int32_t saved = 0;
};

TEST(DetectionWorker, StopReachesAWorkerWaitingAtTheGate) {
  FakeDetector fake;
  FullGate full;
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  // stop must reach a worker blocked at the full gate; the detector is never entered.
  worker.stop();
  EXPECT_EQ(fake.entered, 0);
  EXPECT_TRUE(worker.busy());  // the frame stays pending for the next start
}

TEST(DetectionWorker, SyncModeBypassesTheGate) {
  FakeDetector fake;
  FullGate full;
  DetectionWorker worker(fake.function(), true);
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  // With the gate full, the worker built with true still detects and publishes.
  EXPECT_TRUE(worker.wait_published(kLongWait));
}

TEST(DetectionWorker, TrackerStepTakesEachPublicationOnceAndHandsOverTheStrictFlag) {
  FakeDetector fake;
  detector::FaceDetection wide = upright_face();
  // Moved beside the upright face and made 50 tall, a box that strict filtering rejects.
  wide.box.x = 250;  // beside the upright face
  wide.box.h = 50;
  fake.faces = {upright_face(), wide};
  DetectionWorker worker(fake.function(), false);
  ASSERT_TRUE(worker.start());
  Tracker tracker;
  double now = 0;
  TrackerSettings lenient;
  lenient.strict = false;
  // With nothing published yet, a step creates no tracks.
  tracker_step(tracker, worker, lenient, now += 1.0 / 30);  // nothing published yet
  EXPECT_TRUE(tracker.tracks.empty());

  ASSERT_TRUE(worker.submit(frame(400, 400), 400, 400, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  tracker_step(tracker, worker, lenient, now += 1.0 / 30);
  ASSERT_EQ(tracker.tracks.size(), 2u);
  // The tracker records the generation it consumed, so later steps take no publication twice.
  EXPECT_EQ(tracker.consumedGeneration, 1u);
  for (int i = 0; i < 6; ++i) tracker_step(tracker, worker, lenient, now += 1.0 / 30);
  // Steps that find no new publication count no misses against existing tracks.
  EXPECT_EQ(tracker.tracks[0].misses, 0);  // no new result: no misses

  // Strict settings from this step on make the next result drop the box 50 tall.
  tracker_step(tracker, worker, TrackerSettings{}, now += 1.0 / 30);  // strict again from here on
  ASSERT_TRUE(worker.submit(frame(400, 400), 400, 400, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  tracker_step(tracker, worker, TrackerSettings{}, now += 1.0 / 30);
  EXPECT_EQ(tracker.tracks[0].misses, 0);
  // After the strict result, the first track is matched and the second gets a miss.
  EXPECT_EQ(tracker.tracks[1].misses, 1);
}

int32_t detections_in_progress() {
  std::lock_guard<std::mutex> g(detection_gate().mutex);
  return detection_gate().inProgress;
}

// Collects every log line through the callback, so the test can count them and check their text.
std::vector<std::string> logged;
void keep_line(const char* line) { logged.emplace_back(line); }

TEST(DetectionWorker, AThrowingDetectionFreesItsGateSlotPublishesNothingAndLaterFramesDetect) {
  // Kinds of failure; the detector swaps next back to none, so each failure hits exactly one call.
  enum Failure { none, no_memory, error, not_an_exception };
  std::atomic<Failure> next{none};
  DetectionWorker worker(
      [&](const unsigned char*, int, int, int) {
        switch (next.exchange(none)) {
          case no_memory: throw std::bad_alloc();
          case error: throw std::runtime_error("damaged frame");
          case not_an_exception: throw 7;
          case none: break;
        }
        return std::vector<detector::FaceDetection>{upright_face()};
      },
      false);
  ASSERT_TRUE(worker.start());
  platform::set_log_callback(keep_line);
  uint32_t consumed = 0;
  double foundTime = 0;
  std::vector<FaceObservation> list;
  // Twice through: more failures than the gate has slots, and each cause logged once.
  for (int round = 0; round < 2; ++round) {
    for (Failure failure : {no_memory, error, not_an_exception}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " failure " << failure);
      next = failure;
      ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
      // The wait ends even though the detection threw, rather than running out.
      ASSERT_TRUE(worker.wait_published(kLongWait));
      EXPECT_FALSE(worker.busy()) << "a new frame may be handed over";
      EXPECT_FALSE(worker.take_new(consumed, list, foundTime)) << "nothing published for the failed frame";
      // The throwing detection must have given its gate slot back.
      EXPECT_EQ(detections_in_progress(), 0);
    }
  }
  ASSERT_TRUE(worker.submit(frame(64, 64), 64, 64, 0.0));
  ASSERT_TRUE(worker.wait_published(kLongWait));
  ASSERT_TRUE(worker.take_new(consumed, list, foundTime));
  // Generation 1: the failed detections published nothing and did not advance the count.
  EXPECT_EQ(consumed, 1u);
  EXPECT_EQ(list.size(), 1u);

  platform::flush_log();
  platform::set_log_callback(nullptr);
  // Six failures give three log lines, one per cause; the first two must carry the exception's own
  // text.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_NE(logged[0].find("std::bad_alloc"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("damaged frame"), std::string::npos) << logged[1];
}

// Counts detections in progress across every worker of the process.
struct Concurrency {
  // Detections running right now across all workers sharing this object.
  std::atomic<int> now{0};
  // Highest value of now seen at any time.
  std::atomic<int> most{0};
  // Detections finished.
  std::atomic<int> calls{0};

  DetectFunction slow_detector(std::chrono::microseconds duration) {
    return [this, duration](const unsigned char*, int, int, int) {
      const int n = ++now;
      int seen = most.load();
      // Raises most to n when n is larger; on failure compare_exchange_weak loads the current
      // value into seen, and the loop ends once seen is at least n.
      while (n > seen && !most.compare_exchange_weak(seen, n)) {
      }
      std::this_thread::sleep_for(duration);
      --now;
      ++calls;
      return std::vector<detector::FaceDetection>{upright_face()};
    };
  }
};

TEST(DetectionStress, ThreeWorkersNeverRunMoreThanTwoDetections) {
  Concurrency c;
  constexpr int kFrames = 25;
  std::vector<std::unique_ptr<DetectionWorker>> workers;
  for (int i = 0; i < 3; ++i) {
    workers.push_back(std::make_unique<DetectionWorker>(c.slow_detector(std::chrono::milliseconds(2)), false));
    ASSERT_TRUE(workers.back()->start());
  }
  std::vector<std::thread> hosts;
  std::atomic<int> published{0};
  for (auto& w : workers) {
    hosts.emplace_back([&, worker = w.get()] {
      for (int f = 0; f < kFrames; ++f) {
        // A refused submit ends this host early, which the published count below would then show.
        if (!worker->submit(frame(64, 64), 64, 64, 0.0)) return;
        if (worker->wait_published(kLongWait)) ++published;
      }
    });
  }
  for (auto& h : hosts) h.join();
  EXPECT_EQ(published.load(), 3 * kFrames);
  EXPECT_EQ(c.calls.load(), 3 * kFrames);
  // The gate admits at most two detections at once across all three workers.
  EXPECT_LE(c.most.load(), 2);
  EXPECT_GE(c.most.load(), 1);
}

TEST(DetectionStress, AThirdDetectionWaitsWhileTwoAreHeld) {
  FakeDetector fake;
  fake.hold = true;
  std::vector<std::unique_ptr<DetectionWorker>> workers;
  for (int i = 0; i < 3; ++i) {
    workers.push_back(std::make_unique<DetectionWorker>(fake.function(), false));
    ASSERT_TRUE(workers.back()->start());
    ASSERT_TRUE(workers.back()->submit(frame(64, 64), 64, 64, 0.0));
  }
  fake.wait_entered(2);
  // Long enough for a third worker to get in if the gate let it: it must not.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    // entered is written by detector threads under m, so it is read under m too.
    std::lock_guard<std::mutex> g(fake.m);
    EXPECT_EQ(fake.entered, 2);
  }
  fake.set_hold(false);
  for (auto& w : workers) EXPECT_TRUE(w->wait_published(kLongWait));
  // After the hold is released, the third worker gets through the gate and detects.
  EXPECT_EQ(fake.entered, 3);
}

TEST(DetectionStress, CreatingAndDestroyingWorkersNeverHangsOrLeaksAGateSlot) {
  Concurrency c;
  // Two long-lived instances keep the gate contended throughout.
  std::atomic<bool> done{false};
  std::vector<std::thread> background;
  for (int i = 0; i < 2; ++i) {
    background.emplace_back([&] {
      DetectionWorker worker(c.slow_detector(std::chrono::milliseconds(1)), false);
      if (!worker.start()) return;
      while (!done) {
        worker.submit(frame(64, 64), 64, 64, 0.0);
        worker.wait_published(kLongWait);
      }
    });
  }
  for (int i = 0; i < 150; ++i) {
    auto worker = std::make_unique<DetectionWorker>(c.slow_detector(std::chrono::microseconds(500)), false);
    // Cycles through four lifecycles, each ending in destruction.
    switch (i % 4) {
      case 0:  // never started
        worker->submit(frame(64, 64), 64, 64, 0.0);
        break;
      case 1:  // started, nothing handed over
        ASSERT_TRUE(worker->start());
        break;
      case 2: {  // destroyed while its detection waits at the gate or runs
        ASSERT_TRUE(worker->start());
        // Waits until a detect call has started or finished, or the frame is no longer busy, so
        // destruction meets the detection at the gate or while it runs.
        const int before = c.calls.load() + c.now.load();
        worker->submit(frame(64, 64), 64, 64, 0.0);
        while (c.calls.load() + c.now.load() == before && worker->busy()) std::this_thread::yield();
        break;
      }
      default:  // released and set up again before destruction
        ASSERT_TRUE(worker->start());
        worker->submit(frame(64, 64), 64, 64, 0.0);
        worker->stop();
        ASSERT_TRUE(worker->start());
        worker->wait_published(kLongWait);
        break;
    }
    worker.reset();
  }
  done = true;
  for (auto& t : background) t.join();
  EXPECT_LE(c.most.load(), 2);
  std::lock_guard<std::mutex> g(detection_gate().mutex);
  // Once every worker is gone, no gate slot may remain taken.
  EXPECT_EQ(detection_gate().inProgress, 0);
}

TEST(DetectionWorker, RealDetectorRunsOnSeveralWorkersAtOnce) {
  std::vector<std::unique_ptr<DetectionWorker>> workers;
  for (int i = 0; i < 3; ++i) {
    // Workers built with the default constructor, which brings its own detector.
    workers.push_back(std::make_unique<DetectionWorker>());
    ASSERT_TRUE(workers.back()->start());
  }
  for (size_t i = 0; i < workers.size(); ++i) {
    std::vector<uint8_t> rgba(size_t(128) * 96 * 4);
    // A byte pattern that differs for each worker through (i + 3); modulo 251 keeps every value
    // below 251.
    for (size_t p = 0; p < rgba.size(); ++p) rgba[p] = uint8_t(p * (i + 3) % 251);
    ASSERT_TRUE(workers[i]->submit(std::move(rgba), 128, 96, 0.0));
  }
  for (auto& w : workers) {
    ASSERT_TRUE(w->wait_published(kLongWait));
    uint32_t consumed = 0;
    double foundTime = 0;
    std::vector<FaceObservation> list;
    EXPECT_TRUE(w->take_new(consumed, list, foundTime));
    // However many faces are found, the list holds at most kMaxObservations.
    EXPECT_LE(list.size(), size_t(kMaxObservations));
  }
}

}  // namespace
}  // namespace face
