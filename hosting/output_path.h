// What an output path asks for, and the checks made before anything is written to it: an output
// never replaces a file unless asked to, never replaces an input, and a folder that cannot take the
// output is found before a render starts rather than after it ends.
#pragma once

#include <string>
#include <vector>

namespace hosting {

enum class OutputKind { png_file, mp4_file, png_folder };

// "NAME.png" the last frame, "NAME.mp4" a video, a path ending in a separator a folder of numbered
// PNGs. Throws naming these for any other path (including an existing folder given without the
// separator).
OutputKind output_kind(const std::string& path);

// The name of the i-th frame (from 1) inside a folder output.
std::string numbered_frame_name(int index);

// Throws when writing `path` would replace one of `inputs` (always, whatever `overwrite` says) or,
// without `overwrite`, an existing file: for a folder output, any numbered PNG already in it.
// Files are compared by identity, so another spelling or a link of an input is caught too.
void check_not_overwriting(const std::string& path, OutputKind kind, const std::vector<std::string>& inputs,
                           bool overwrite);

// Throws unless `folder` (empty: the current one) exists and a new file can be made in it.
void check_folder_writable(const std::string& folder);

// The folder a file output lands in, or the folder output itself; empty for the current folder.
std::string output_folder(const std::string& path, OutputKind kind);

}  // namespace hosting
