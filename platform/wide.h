// UTF-8 and UTF-16 on Windows: paths reach the system as UTF-16, names come back as UTF-8.
#pragma once

#include <string>

namespace platform {

// UTF-8 to UTF-16, rejecting invalid sequences; text that is not valid UTF-8 is taken to be in the
// system's ANSI code page instead (paths handed over by hosts that speak ANSI).
std::wstring utf8_to_wide(const std::string& text);
std::string wide_to_utf8(const std::wstring& text);

}  // namespace platform
