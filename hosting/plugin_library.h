// Opening a plugin library and finding its entry points: plugin_library_posix.cpp (dlopen) and
// plugin_library_win32.cpp (LoadLibraryW).
#pragma once

#include <string>

namespace hosting {

// The opened library, or null with the system's reason in *error. A bare file name means the file
// in the current folder, never a search of the system's library path.
void* open_plugin_library(const std::string& path, std::string* error);
// Address of an exported symbol, or null.
void* plugin_library_symbol(void* library, const char* name);
void close_plugin_library(void* library);

}  // namespace hosting
