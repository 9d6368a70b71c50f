#include "text/loaded_font.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/log.h"
#include "platform/platform.h"
#include "text/font_catalogue.h"

namespace text {
namespace {

uint32_t be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// stb_truetype trusts the file's offsets; a truncated or damaged file would make it read past the
// end. Only faces whose collection header, table directory and tables all lie inside the data pass.
bool face_lies_within(const unsigned char* data, size_t size, int32_t face_index) {
  if (size < 12) return false;
  uint64_t face = 0;
  if (std::memcmp(data, "ttcf", 4) == 0) {
    const uint64_t count = be32(data + 8);
    if (face_index < 0 || static_cast<uint64_t>(face_index) >= count) return false;
    const uint64_t slot = 12 + 4 * static_cast<uint64_t>(face_index);
    if (slot + 4 > size) return false;
    face = be32(data + slot);
  }
  if (face + 12 > size) return false;
  const uint64_t tables = static_cast<uint64_t>(data[face + 4] << 8 | data[face + 5]);
  if (face + 12 + 16 * tables > size) return false;
  for (uint64_t i = 0; i < tables; ++i) {
    const unsigned char* record = data + face + 12 + 16 * i;
    if (uint64_t{be32(record + 8)} + be32(record + 12) > size) return false;
  }
  return true;
}

void parse(LoadedFont& font, int32_t face_index) {
  if (font.size == 0 || !face_lies_within(font.data, font.size, face_index)) return;
  const int offset = stbtt_GetFontOffsetForIndex(font.data, face_index);
  if (offset < 0) return;
  font.loaded = stbtt_InitFont(&font.info, font.data, offset) != 0;
}

}  // namespace

std::string font_cache_key(const FontEntry& entry) {
  if (entry.embedded_size > 0) return entry.display_name;
  return entry.file_path + "#" + std::to_string(entry.face_index);
}

const LoadedFont* load_font(const FontEntry& entry) {
  if (is_pixel_font(entry)) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<LoadedFont>> cache;
  // Held across loading so that two threads never parse the same font twice.
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<LoadedFont>& slot = cache[font_cache_key(entry)];
  if (slot) return slot.get();
  slot = std::make_unique<LoadedFont>();
  LoadedFont& font = *slot;
  if (entry.embedded_size > 0) {
    font.data = entry.embedded_data;
    font.size = entry.embedded_size;
  } else if (auto bytes = platform::read_file(entry.file_path, kMaxFontFileBytes - 1)) {
    font.file_copy = std::move(*bytes);
    font.data = font.file_copy.data();
    font.size = font.file_copy.size();
  }
  parse(font, entry.face_index);
  if (!font.loaded) {
    const std::string file = entry.file_path.empty() ? "built in" : entry.file_path;
    platform::log_once("Tarn Vistara: font \"" + entry.display_name + "\" (" + file +
                       ") cannot be used: the file is unreadable or damaged; text in it is left blank");
  }
  return slot.get();
}

}  // namespace text
