/*
 * Implements the platform interface on Windows, converting every UTF-8 path and variable name to
 * UTF-16 for the wide API calls and back. Threads are native ones that each hold a reference to
 * this module from start_thread until FreeLibraryAndExitThread, and Thread::native holds the
 * thread handle, closed by join_thread or detach_thread. The documents folders come from the
 * shell, asked once through a dynamically loaded shell32, and from a few environment variables.
 */
#include <windows.h>

#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <new>

#include "platform/platform.h"
#include "platform/wide.h"

namespace platform {

std::wstring utf8_to_wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  // The first call only measures; MB_ERR_INVALID_CHARS makes text that is not valid UTF-8 fail,
  // and it is then read in the ANSI code page instead.
  int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (count <= 0) {
    code_page = CP_ACP;
    count = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    // An empty result means failure to callers such as open_file and wide_status.
    if (count <= 0) return std::wstring();
  }
  std::wstring wide(static_cast<size_t>(count), L'\0');
  // The second call uses the same code page and flags as the measuring one, so count matches.
  MultiByteToWideChar(code_page, code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), size, wide.data(),
                      count);
  return wide;
}

std::string wide_to_utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string utf8(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), count, nullptr, nullptr);
  return utf8;
}

std::optional<std::string> env(const char* name) {
  const std::wstring wide_name = utf8_to_wide(name);
  SetLastError(ERROR_SUCCESS);
  DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) {
    // A zero with any other error counts as set with an empty value, matching env's promise that
    // an empty value is a value.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // The value may change between the two calls; ask again until it fits.
  for (;;) {
    std::wstring value(needed, L'\0');
    SetLastError(ERROR_SUCCESS);
    // With a large enough buffer the length without the terminating zero comes back, else the size
    // needed with it: for "abc" needed is 4 and got 3.
    const DWORD got = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    if (got == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (got < needed) {
      value.resize(got);
      return wide_to_utf8(value);
    }
    // got >= needed means the value grew meanwhile; got is then the new size including its zero.
    needed = got;
  }
}

void set_env_default(const char* name, const char* value) {
  if (!env(name)) SetEnvironmentVariableW(utf8_to_wide(name).c_str(), utf8_to_wide(value).c_str());
}

// Windows has no broken-pipe signal: such a write already fails with an error.
void ignore_broken_pipes() {}

int64_t system_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t steady_clock_ns() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  const int64_t ticks = counter.QuadPart, rate = frequency.QuadPart;
  // Split into whole seconds and remainder so ticks*1e9 cannot overflow: at 10000000 ticks per
  // second, 25000000003 ticks give 2500 s plus 3*1e9/1e7 = 300 ns.
  return ticks / rate * 1000000000 + ticks % rate * 1000000000 / rate;
}

std::tm local_time(std::time_t seconds) {
  std::tm out{};
  // On failure localtime_s sets every field to -1.
  if (localtime_s(&out, &seconds) != 0) out = std::tm{};
  return out;
}

// _aligned_malloc takes the size first and the alignment second, the reverse of aligned_alloc; its
// memory must go to _aligned_free.
void* allocate_aligned(size_t alignment, size_t bytes) { return _aligned_malloc(bytes, alignment); }

void free_aligned(void* memory) { _aligned_free(memory); }

void lower_current_thread_priority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

namespace {

struct ThreadStart {
  void (*body)(void*);
  void* context;
  HMODULE module;
};

DWORD WINAPI run_thread(void* start) {
  // The start record is copied and freed before the body runs, since the thread never returns here
  // to free it.
  const ThreadStart s = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  s.body(s.context);
  // Gives the module back and ends the thread in one system call, never returning into code the
  // release may have unmapped.
  FreeLibraryAndExitThread(s.module, 0);
}

}  // namespace

bool start_thread(Thread& thread, void (*body)(void*), void* context) {
  thread = Thread{};
  // Taken here rather than by the thread, so the module cannot go before the thread holds it.
  HMODULE module = nullptr;
  // FROM_ADDRESS with the address of run_thread finds the module holding this code and adds a
  // reference to it.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&run_thread), &module))
    return false;
  auto* start = new (std::nothrow) ThreadStart{body, context, module};
  // A native thread, not a C++ runtime one: the runtime's own thread start and exit would run code of
  // this module after the thread gave its reference back.
  HANDLE handle = start ? CreateThread(nullptr, 0, run_thread, start, 0, nullptr) : nullptr;
  if (!handle) {
    delete start;
    // The reference taken above is given back here, since no thread will release it.
    FreeLibrary(module);
    return false;
  }
  thread.native = reinterpret_cast<uintptr_t>(handle);
  thread.joinable = true;
  return true;
}

void join_thread(Thread& thread) {
  const HANDLE handle = reinterpret_cast<HANDLE>(thread.native);
  WaitForSingleObject(handle, INFINITE);
  // The handle is closed only after the thread has ended, then the Thread is reset so it cannot be
  // closed twice.
  CloseHandle(handle);
  thread = Thread{};
}

void detach_thread(Thread& thread) {
  // Closing the handle does not stop the thread; it runs on and ends through
  // FreeLibraryAndExitThread.
  CloseHandle(reinterpret_cast<HANDLE>(thread.native));
  thread = Thread{};
}

bool thread_ended(const Thread& thread) {
  // A zero timeout only polls: the handle is signalled once the thread has ended.
  return WaitForSingleObject(reinterpret_cast<HANDLE>(thread.native), 0) == WAIT_OBJECT_0;
}

void debugger_output(const std::string& text) { OutputDebugStringA(text.c_str()); }

namespace {

bool wide_status(const std::string& path, struct _stat64& st) {
  const std::wstring wide = utf8_to_wide(path);
  // A path that does not convert counts as missing without calling _wstat64.
  return !wide.empty() && _wstat64(wide.c_str(), &st) == 0;
}

}  // namespace

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct _stat64 st {};
  if (!wide_status(path, st) || !(st.st_mode & _S_IFREG)) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(st.st_size);
  // st_mtime is whole seconds, so modifiedNs here is always a multiple of 1000000000.
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtime) * 1000000000;
  return stamp;
}

bool is_directory(const std::string& path) {
  struct _stat64 st {};
  return wide_status(path, st) && (st.st_mode & _S_IFDIR);
}

FILE* open_file(const std::string& path, const char* mode) {
  const std::wstring wide = utf8_to_wide(path);
  if (wide.empty()) return nullptr;
  return _wfopen(wide.c_str(), utf8_to_wide(mode).c_str());
}

std::vector<FolderEntry> list_folder(const std::string& path) {
  std::vector<FolderEntry> entries;
  // The wide call: the ANSI one turns characters outside the code page into '?', and such a file
  // could then never be opened.
  WIN32_FIND_DATAW item;
  HANDLE find = FindFirstFileW(utf8_to_wide(path + "\\*").c_str(), &item);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = item.cFileName;
    // continue in a do-while goes to the condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == L"." || name == L"..") continue;
    // The directory flag comes from the find data itself, with no further status call per entry.
    entries.push_back({wide_to_utf8(name), (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(find, &item));
  FindClose(find);
  return entries;
}

std::string join_path(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::vector<std::string> font_folders() {
  std::vector<std::string> folders;
  auto windows = env("WINDIR");
  // Without WINDIR the usual system folder is assumed.
  folders.push_back((windows ? *windows : std::string("C:\\Windows")) + "\\Fonts");
  if (auto local = env("LOCALAPPDATA")) folders.push_back(*local + "\\Microsoft\\Windows\\Fonts");
  return folders;
}

namespace {

// The shell's documents folder, asked once per process; shell32 is loaded only for this question.
std::optional<std::string> shell_documents_folder() {
  using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  constexpr int kPersonal = 0x0005;   // CSIDL_PERSONAL
  constexpr DWORD kCurrentValue = 0;  // SHGFP_TYPE_CURRENT
  static std::optional<std::string> answer;
  static std::once_flag once;
  // call_once makes even a failed lookup final: answer stays empty for the whole process.
  std::call_once(once, [] {
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return;
    auto get_folder_path =
        reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
    wchar_t path[MAX_PATH] = {};
    if (get_folder_path && SUCCEEDED(get_folder_path(nullptr, kPersonal, nullptr, kCurrentValue, path)) &&
        path[0] != L'\0') {
      answer = wide_to_utf8(path);
    }
    // The path has already been copied into answer, so the library can be released.
    FreeLibrary(shell);
  });
  return answer;
}

}  // namespace

std::vector<std::string> documents_folders() {
  static std::mutex mutex;
  static std::vector<std::string> folders;
  std::lock_guard<std::mutex> lock(mutex);
  if (folders.empty()) {
    if (auto documents = shell_documents_folder()) folders.push_back(*documents + "\\TarnFX\\");
    // Each of these variables that is set adds its own Documents subfolder after the shell's
    // folder, so the same folder can appear twice.
    for (const char* name : {"OneDrive", "USERPROFILE", "PUBLIC"}) {
      if (auto root = env(name)) folders.push_back(*root + "\\Documents\\TarnFX\\");
    }
  }
  return folders;
}

}  // namespace platform
