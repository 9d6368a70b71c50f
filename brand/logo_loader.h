// Logo files are read and decoded on one background thread for the whole process, so a frame never
// waits for a picture: the render threads queue files and later upload what is ready.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "brand/logo_image.h"

namespace brand {

// One file's decoding, shared by the render thread that queued it and the loader thread.
struct LogoDecode {
  std::string path;
  // Set by the loader once result holds the picture or the problem; nobody writes result after.
  std::atomic<bool> done{false};
  DecodedLogo result;
};

// Queues path for decoding and returns at once. Without a loader thread (the system refused one)
// the decode comes back done, with that as its problem.
std::shared_ptr<LogoDecode> queue_logo_decode(const std::string& path);

// Takes a decode nobody waits for any more off the queue; one already running finishes unseen.
void cancel_logo_decode(const std::shared_ptr<LogoDecode>& decode);

// Empties the queue, lets a decode in progress finish and lets the thread go, waiting up to
// timeout_ns. False when the thread was still busy then: it is left to finish on its own. Runs
// when the library unloads; the next queued file starts a new thread.
bool stop_logo_loader(int64_t timeout_ns);

}  // namespace brand
