// The process-wide loader thread: files decoded off the caller's thread, cancelled ones dropped,
// and the thread let go (and started again) without leaving anything running.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brand/logo_loader.h"
#include "tests/support/logo_files.h"

namespace {

using brand_test::TempFolder;

// Sixty seconds in nanoseconds (60 x 10^9), the wait bound handed to stop_logo_loader; the int64_t
// operand keeps the product from overflowing int.
constexpr int64_t kLongWaitNs = int64_t{60} * 1000000000;

// Polls with a bound on the number of looks, not on time.
bool finished(const brand::LogoDecode& decode) {
  // At most 60000 looks about a millisecond apart, so at least a minute; sleeps can overrun, which
  // is why the bound counts looks.
  for (int look = 0; look < 60000 && !decode.done.load(); ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Read once more after the loop so a decode that finishes during the last sleep still counts as
  // finished.
  return decode.done.load();
}

// Three files queued back to back: one readable, one that is not a picture, one absent; all three
// must finish, and only the first has an image.
TEST(LogoLoader, DecodesQueuedFilesInTurnAndSaysWhyOneCannotBeUsed) {
  TempFolder temp;
  brand_test::write_solid(temp.file("a.png"), 6, 3, {255, 0, 0, 255});
  brand_test::write_bytes(temp.file("text.png"), "not a picture");
  const auto good = brand::queue_logo_decode(temp.file("a.png"));
  const auto bad = brand::queue_logo_decode(temp.file("text.png"));
  const auto missing = brand::queue_logo_decode(temp.file("missing.png"));
  // Asserted per decode so a hang names the path that never completed.
  for (const auto& decode : {good, bad, missing}) ASSERT_TRUE(finished(*decode)) << decode->path;
  ASSERT_TRUE(good->result.image);
  EXPECT_EQ(good->result.image->width, 6);
  EXPECT_FALSE(bad->result.image);
  // The loader passes on the decoder's own reason, the same text the image tests expect.
  EXPECT_EQ(bad->result.problem, "not a PNG, JPEG, BMP, GIF or TGA picture");
  EXPECT_FALSE(missing->result.image);
  // A missing file's reason is not a fixed text here, so only its presence is checked.
  EXPECT_FALSE(missing->result.problem.empty());
}

// Eight 1800 x 1200 pictures make a queue that may still be running at the stop; the test never
// relies on how many finished by then.
TEST(LogoLoader, CancelledFilesAreDroppedAndStoppingMidQueueLeavesNoThread) {
  TempFolder temp;
  std::vector<std::shared_ptr<brand::LogoDecode>> decodes;
  for (int i = 0; i < 8; ++i) {
    const std::string path = temp.file("logo" + std::to_string(i) + ".tga");
    brand_test::write_solid(path, 1800, 1200, {0, 0, 255, 255});
    decodes.push_back(brand::queue_logo_decode(path));
  }
  // Only the last queued decode is cancelled.
  brand::cancel_logo_decode(decodes.back());
  // The done flags are snapshotted right after the stop returns true.
  ASSERT_TRUE(brand::stop_logo_loader(kLongWaitNs));
  std::vector<bool> doneAtStop;
  for (const auto& decode : decodes) doneAtStop.push_back(decode->done.load());

  // Once stopped, what had not been decoded never is, cancelled or not; the next file starts a
  // new thread.
  brand_test::write_solid(temp.file("after.png"), 2, 2, {0, 255, 0, 255});
  const auto after = brand::queue_logo_decode(temp.file("after.png"));
  ASSERT_TRUE(finished(*after));
  EXPECT_TRUE(after->result.image);
  EXPECT_TRUE(brand::stop_logo_loader(kLongWaitNs));
  // Matching the snapshot shows that no decode queued before the stop completed later, even while
  // the new thread ran.
  for (size_t i = 0; i < decodes.size(); ++i) EXPECT_EQ(decodes[i]->done.load(), doneAtStop[i]) << i;
}

// Four threads queue 64 decodes at once; thread t fills slots t, t+4, t+8 and so on, so each slot
// is written by one thread only.
TEST(LogoLoader, ManyThreadsQueueingAtOnceAllGetAnswers) {
  TempFolder temp;
  brand_test::write_solid(temp.file("shared.png"), 4, 4, {9, 9, 9, 255});
  std::vector<std::shared_ptr<brand::LogoDecode>> decodes(64);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = t; i < decodes.size(); i += 4) decodes[i] = brand::queue_logo_decode(temp.file("shared.png"));
    });
  }
  // Joined before polling, so every slot holds a decode when it is read.
  for (auto& thread : threads) thread.join();
  for (const auto& decode : decodes) {
    ASSERT_TRUE(finished(*decode));
    EXPECT_TRUE(decode->result.image);
  }
}

}  // namespace
