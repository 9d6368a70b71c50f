// Installed font files are untrusted input: the catalogue reads their headers, table directories
// and name tables. This target feeds arbitrary bytes through the same path as a scanned file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/font_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const text::ReadAt read = text::read_from_memory(data, size);
  const std::vector<uint32_t> offsets = text::font_face_offsets(read);
  if (offsets.size() > text::kMaxCollectionFaces) std::abort();
  for (uint32_t offset : offsets) {
    if (auto name = text::face_display_name(read, offset)) {
      if (name->empty() || (*name)[0] == '.') std::abort();
    }
  }
  // The input as a bare name table, too.
  const text::FaceNames names = text::read_face_names(data, size);
  text::display_name(names);
  return 0;
}
