// Where --draw puts its pictures: one file for one picture, else a folder of pictures named after
// the inputs.
#pragma once

#include <set>
#include <string>

#include "detector_eval/image.h"

namespace detector_eval {

struct DrawTarget {
  std::string path;
  bool folder = false;
  std::set<std::string> used;  // names already given out in the folder
};

// A folder when there are several pictures, OUT is a folder already or ends in '/' (made when
// missing); otherwise a .png or .jpg file. False with `error` set when OUT cannot serve.
bool open_draw_target(const std::string& out, bool several, DrawTarget& target, std::string& error);

// The file for the drawing of `input`: the target itself, or in the folder the input's name (a
// JPEG stays a JPEG, anything else becomes a PNG) made unique with a number. Never the input
// itself: empty when the target file is the input.
std::string drawn_path(DrawTarget& target, const std::string& input);

// PNG, or JPEG when the name ends in .jpg or .jpeg. False with `error` set when it cannot be written.
bool save_picture(const BgrImage& picture, const std::string& path, std::string& error);

}  // namespace detector_eval
