#include "brand/logo_loader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/platform.h"

namespace brand {
namespace {

struct Loader {
  std::mutex mutex;
  std::condition_variable idle;
  std::deque<std::shared_ptr<LogoDecode>> queue;
  platform::Thread thread;
  // The thread is inside its loop; it clears this, under the mutex, as the last thing it does.
  bool running = false;
};

// Never freed: a thread still decoding when the library unloads may hold it.
Loader& loader() {
  static Loader* instance = new Loader;
  return *instance;
}

void finish(LogoDecode& decode, DecodedLogo result) {
  decode.result = std::move(result);
  decode.done.store(true, std::memory_order_release);
}

DecodedLogo read_safely(const std::string& path) noexcept {
  try {
    return read_logo(path);
  } catch (...) {
    DecodedLogo failed;
    failed.problem = "there is not enough memory to decode it";
    return failed;
  }
}

// Decodes queued files until the queue is empty, then ends: an idle process keeps no thread.
void run(void*) {
  Loader& l = loader();
  std::unique_lock<std::mutex> lock(l.mutex);
  while (!l.queue.empty()) {
    const std::shared_ptr<LogoDecode> decode = std::move(l.queue.front());
    l.queue.pop_front();
    lock.unlock();
    finish(*decode, read_safely(decode->path));
    lock.lock();
  }
  l.running = false;
  l.idle.notify_all();
}

// Long enough for one decode of the largest picture on a slow machine.
constexpr int64_t kUnloadWaitNs = 2000000000;

struct StopAtUnload {
  ~StopAtUnload() { stop_logo_loader(kUnloadWaitNs); }
} stop_at_unload;

}  // namespace

std::shared_ptr<LogoDecode> queue_logo_decode(const std::string& path) {
  auto decode = std::make_shared<LogoDecode>();
  decode->path = path;
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.queue.push_back(decode);
  if (l.running) return decode;
  // A thread that left its loop touches nothing of the loader any more: joining it is quick.
  if (l.thread.joinable) platform::join_thread(l.thread);
  l.running = platform::start_thread(l.thread, run, nullptr);
  if (!l.running) {
    l.queue.clear();
    DecodedLogo failed;
    failed.problem = "the system refused a thread to decode it";
    finish(*decode, std::move(failed));
  }
  return decode;
}

void cancel_logo_decode(const std::shared_ptr<LogoDecode>& decode) {
  Loader& l = loader();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.queue.erase(std::remove(l.queue.begin(), l.queue.end(), decode), l.queue.end());
}

bool stop_logo_loader(int64_t timeout_ns) {
  Loader& l = loader();
  std::unique_lock<std::mutex> lock(l.mutex);
  l.queue.clear();
  // A thread the system ended midway (a process ending on Windows) never says it is done.
  const bool left = l.idle.wait_for(lock, std::chrono::nanoseconds(timeout_ns), [&] {
    return !l.running || platform::thread_ended(l.thread);
  });
  if (!left || l.running) return false;
  // Detached, not joined: at unload on Windows joining would wait on the loader lock this holds.
  if (l.thread.joinable) platform::detach_thread(l.thread);
  return true;
}

}  // namespace brand
