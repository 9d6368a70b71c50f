// POSIX environment calls for the test programs of the Windows build, included before every test
// source. They change the environment the product reads (GetEnvironmentVariableW); an empty value
// stays a value, as with setenv.
#pragma once

int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
