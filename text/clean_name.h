// Names taken from font files are untrusted: they reach the host's option lists, the labels and the
// log, each of which expects one short line of valid UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace text {

// Long enough for real family and style names, short enough for a host's menu.
constexpr size_t kMaxNameCodePoints = 63;

// name as one line of valid UTF-8 (damaged input is read as decode_utf8 reads it, code points UTF-8
// cannot carry as U+FFFD); control and format
// characters that could break a line or reorder text (C0, DEL, C1, bidi embeddings, overrides,
// isolates and marks, BOM, interlinear annotations) dropped; whitespace runs as one space, none at
// either end; cut to kMaxNameCodePoints at a code-point boundary.
std::string clean_name(const std::string& name);

}  // namespace text
