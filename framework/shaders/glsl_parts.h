// Embedded GLSL parts joined into one program text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace framework {

// The parts in order, each ending in a line break and followed by an empty line, so no part runs
// into the next and each starts on a line of its own.
std::string join_parts(const unsigned char* const* parts, size_t count);
std::string join_parts(std::initializer_list<const unsigned char*> parts);

}  // namespace framework
