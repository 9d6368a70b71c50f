// Operating-system services behind one interface: platform_posix.cpp and platform_win32.cpp implement it.
// Paths are UTF-8 everywhere; the Windows side converts to UTF-16 at the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Value of an environment variable, or nothing when it is not set (an empty value is a value). The
// variables this system reads are read through env_switches.h.
std::optional<std::string> env(const char* name);

// Sets an environment variable of this process unless it is set already.
void set_env_default(const char* name, const char* value);

// Makes a write to a pipe whose reader has gone fail with an error instead of ending the process.
void ignore_broken_pipes();

// Wall-clock time in nanoseconds since the epoch.
int64_t system_clock_ns();
// Monotonic time in nanoseconds from an arbitrary origin.
int64_t steady_clock_ns();
// Broken-down local time of a wall-clock second count; every field 0 when the system cannot convert it.
std::tm local_time(std::time_t seconds);

// Memory aligned to `alignment` bytes (a power of two dividing `bytes`), or null; release it with
// free_aligned, never with free.
void* allocate_aligned(size_t alignment, size_t bytes);
void free_aligned(void* memory);

// Asks the scheduler to favour other threads over the calling one.
void lower_current_thread_priority();

// A thread of this library, joined or detached once. On Windows it holds a reference to the module
// its code lives in from before it starts until it ends (FreeLibraryAndExitThread): a host that
// unloads the library while the thread runs leaves the library mapped until the thread is out of it,
// rather than unmapping code the thread still executes.
struct Thread {
  uintptr_t native = 0;
  bool joinable = false;
};
// Runs body(context) on a new thread; false, and `thread` not joinable, when the system refuses one.
bool start_thread(Thread& thread, void (*body)(void*), void* context);
// Waits for the thread to end.
void join_thread(Thread& thread);
// The thread goes on alone and frees what it holds when it ends.
void detach_thread(Thread& thread);
// Whether the system ended the thread before its body returned. On Windows a process that ends does
// so to its other threads before the library's destructors run; elsewhere threads end only by returning.
bool thread_ended(const Thread& thread);

// Writes a line to the debugger's output stream where the system has one (no-op elsewhere).
void debugger_output(const std::string& text);

struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
};
// Size and modification time of a regular file, or nothing when it is missing or not a file.
std::optional<FileStamp> file_stamp(const std::string& path);
bool is_directory(const std::string& path);

// fopen with a UTF-8 path.
FILE* open_file(const std::string& path, const char* mode);
// Whole file into memory, refusing files larger than max_bytes.
std::optional<std::vector<unsigned char>> read_file(const std::string& path, uint64_t max_bytes);

struct FolderEntry {
  std::string name;
  bool isDirectory = false;
};
// Entries of a folder, without "." and "..", in the order the system lists them.
std::vector<FolderEntry> list_folder(const std::string& path);
// folder, the system's path separator, name.
std::string join_path(const std::string& folder, const std::string& name);

// Folders holding installed fonts, system-wide first, then the user's, in scan order.
std::vector<std::string> font_folders();

// The folders searched for the user's TarnFX files, each ending in a path separator, best first.
// Built on the first call that finds the list empty, then kept for the process; the folders are
// neither created nor tested, and one may occur twice.
std::vector<std::string> documents_folders();

}  // namespace platform
