/*
 * Implements the platform interface for POSIX systems with the C library, pthreads, stat and
 * directory streams. A thread's pthread_t is stored bit for bit in Thread::native, and
 * documents_folders keeps its list in a static guarded by a mutex.
 */
#include "platform/platform.h"

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace platform {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  // Copied at once: the pointer getenv returns may be overwritten by later changes to the
  // environment.
  return std::string(value);
}

// An overwrite flag of 0 leaves a value that is already set.
void set_env_default(const char* name, const char* value) { setenv(name, value, 0); }

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

int64_t system_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t steady_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::tm local_time(std::time_t seconds) {
  std::tm out{};
  // On failure the partly filled result is replaced by all zero fields.
  if (!localtime_r(&seconds, &out)) out = std::tm{};
  return out;
}

void* allocate_aligned(size_t alignment, size_t bytes) { return std::aligned_alloc(alignment, bytes); }

void free_aligned(void* memory) { std::free(memory); }

void lower_current_thread_priority() {
  // On Linux a thread's nice value is per thread; a small raise keeps the host's render thread ahead.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
}

namespace {

struct ThreadStart {
  void (*body)(void*);
  void* context;
};

void* run_thread(void* start) {
  // The heap record, owned by the new thread once pthread_create succeeds, is copied and freed
  // before the body runs.
  const ThreadStart s = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  s.body(s.context);
  return nullptr;
}

pthread_t native_id(const Thread& thread) {
  pthread_t id;
  // memcpy rather than a cast, since pthread_t need not be an integer type.
  std::memcpy(&id, &thread.native, sizeof id);
  return id;
}

}  // namespace

bool start_thread(Thread& thread, void (*body)(void*), void* context) {
  static_assert(sizeof(pthread_t) <= sizeof(thread.native), "a thread id fits the handle");
  // Reset first, so every failure return leaves the thread not joinable.
  thread = Thread{};
  auto* start = new (std::nothrow) ThreadStart{body, context};
  if (!start) return false;
  pthread_t id;
  if (pthread_create(&id, nullptr, run_thread, start) != 0) {
    delete start;
    return false;
  }
  std::memcpy(&thread.native, &id, sizeof id);
  thread.joinable = true;
  return true;
}

void join_thread(Thread& thread) {
  pthread_join(native_id(thread), nullptr);
  // Clearing the handle afterwards keeps it from being joined or detached twice.
  thread = Thread{};
}

void detach_thread(Thread& thread) {
  pthread_detach(native_id(thread));
  thread = Thread{};
}

// Here threads end only by returning, so the system never ends one early.
bool thread_ended(const Thread&) { return false; }

void debugger_output(const std::string&) {}

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(st.st_size);
  // E.g. 12 s and 500 ns give 12000000500.
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* open_file(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::vector<FolderEntry> list_folder(const std::string& path) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(path.c_str());
  if (!dir) return entries;
  while (dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // Each entry is tested with stat, which follows symbolic links, so a link to a folder counts
    // as a folder.
    entries.push_back({name, is_directory(path + "/" + name)});
  }
  closedir(dir);
  return entries;
}

std::string join_path(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::vector<std::string> font_folders() {
  std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
  auto home = env("HOME");
  // An empty HOME is treated as unset, so no path starts at the root.
  if (home && home->empty()) home.reset();
  if (auto data = env("XDG_DATA_HOME"); data && !data->empty()) {
    folders.push_back(*data + "/fonts");
  } else if (home) {
    folders.push_back(*home + "/.local/share/fonts");
  }
  if (home) folders.push_back(*home + "/.fonts");
  return folders;
}

std::vector<std::string> documents_folders() {
  static std::mutex mutex;
  static std::vector<std::string> folders;
  std::lock_guard<std::mutex> lock(mutex);
  // When neither variable gives a folder the list stays empty and is built again on the next call.
  if (folders.empty()) {
    if (auto docs = env("XDG_DOCUMENTS_DIR"); docs && !docs->empty()) {
      folders.push_back(*docs + "/TarnFX/");
    } else if (auto home = env("HOME"); home && !home->empty()) {
      folders.push_back(*home + "/Documents/TarnFX/");
    }
  }
  return folders;
}

}  // namespace platform
