/*
 * Opens plugin libraries with dlopen, binding all symbols at load and keeping them local to the
 * library.
 */
#include <dlfcn.h>

#include "hosting/plugin_library.h"

namespace hosting {

void* open_plugin_library(const std::string& path, std::string* error) {
  // A name without '/' gets "./" in front, so dlopen opens that file in the current folder instead
  // of searching.
  const std::string open_path = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(open_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    *error = reason ? reason : path;
  }
  return library;
}

void* plugin_library_symbol(void* library, const char* name) { return dlsym(library, name); }

void close_plugin_library(void* library) { dlclose(library); }

}  // namespace hosting
