// dlopen and friends for the test programs of the Windows build, so the tests load the plugin as a
// host does through the same code on both systems.
#pragma once

#include <windows.h>

#include <string>

#define RTLD_NOW 0
#define RTLD_LOCAL 0

inline void* dlopen(const char* path, int) {
  std::string native = path;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return reinterpret_cast<void*>(LoadLibraryA(native.c_str()));
}

inline void* dlsym(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

inline int dlclose(void* library) { return FreeLibrary(static_cast<HMODULE>(library)) ? 0 : -1; }

inline const char* dlerror() {
  static thread_local std::string message;
  message = "Windows error " + std::to_string(GetLastError());
  return message.c_str();
}
