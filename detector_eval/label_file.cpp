/*
 * Parses a label file into pictures and their faces. A '#' line starts a picture whose path is
 * resolved against the label file's folder, and each later line of 20 numbers adds a face to the
 * latest picture.
 */
#include "detector_eval/label_file.h"

#include <fstream>
#include <sstream>

namespace detector_eval {

bool read_labels(const std::string& file, std::vector<LabelImage>& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot open " + file;
    return false;
  }
  const size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Only a '#' in the very first column starts a picture.
    if (line[0] == '#') {
      std::string path = line.substr(1);
      path.erase(0, path.find_first_not_of(" \t"));
      path.erase(path.find_last_not_of(" \t\r") + 1);
      out.push_back({folder + path, {}});
      continue;
    }
    std::istringstream fields(line);
    float v[20];
    int n = 0;
    while (n < 20 && fields >> v[n]) ++n;
    std::string rest;
    if (out.empty() || n != 20 || (fields >> rest)) {
      error = file + ":" + std::to_string(number) + ": expected 20 numbers after an image line";
      return false;
    }
    LabelFace f;
    f.x = v[0], f.y = v[1], f.w = v[2], f.h = v[3];
    // Each landmark takes three numbers, x, y and one unused, so point p sits at 4 + 3p and 5 +
    // 3p; the score is the twentieth number.
    for (int p = 0; p < 5; ++p) {
      f.landmarks[2 * p] = v[4 + 3 * p];
      f.landmarks[2 * p + 1] = v[5 + 3 * p];
    }
    f.score = v[19];
    out.back().faces.push_back(f);
  }
  return true;
}

}  // namespace detector_eval
