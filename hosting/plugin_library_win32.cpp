/*
 * Opens plugin libraries with LoadLibraryExW from a UTF-8 path, and turns a failed load into a
 * one-line message holding the path and the system's text.
 */
#include <windows.h>

#include "hosting/plugin_library.h"
#include "platform/wide.h"

namespace hosting {

void* open_plugin_library(const std::string& path, std::string* error) {
  std::string native = path;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  // A path without any separator gets ".\" in front, so the file in the current folder is loaded
  // instead of a search.
  if (native.find('\\') == std::string::npos) native = ".\\" + native;
  // Dependencies are looked for beside the plugin first, as hosts load plugins.
  HMODULE library = LoadLibraryExW(platform::utf8_to_wide(native).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // System messages end in a line break, which is trimmed after LocalFree so the reason fits on
  // one line; when the system has no message text, the numeric code is shown.
  if (!library) {
    wchar_t* message = nullptr;
    const DWORD code = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    *error = path + ": " + (message ? platform::wide_to_utf8(message) : "error " + std::to_string(code));
    if (message) LocalFree(message);
    while (!error->empty() && (error->back() == '\n' || error->back() == '\r')) error->pop_back();
  }
  return reinterpret_cast<void*>(library);
}

void* plugin_library_symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_plugin_library(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace hosting
