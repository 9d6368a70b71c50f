/*
 * POSIX setenv and unsetenv over the ANSI Win32 environment calls, each returning 0 on success or
 * -1 on failure.
 */
#include "tests/win/compat/posix.h"

#include <windows.h>

int setenv(const char* name, const char* value, int overwrite) {
  // A query with no buffer returns the size needed, terminator included, so a variable set to an
  // empty value still counts as present and is kept.
  if (!overwrite && GetEnvironmentVariableA(name, nullptr, 0) != 0) return 0;
  return SetEnvironmentVariableA(name, value) ? 0 : -1;
}

int unsetenv(const char* name) {
  return SetEnvironmentVariableA(name, nullptr) || GetLastError() == ERROR_ENVVAR_NOT_FOUND ? 0 : -1;
}
