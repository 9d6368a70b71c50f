/*
 * Reads a whole file into a byte vector sized from file_stamp beforehand; no stamp, a size over
 * max_bytes, a failed open or a short read each give nullopt.
 */
#include "platform/platform.h"

namespace platform {

std::optional<std::vector<unsigned char>> read_file(const std::string& path, uint64_t max_bytes) {
  auto stamp = file_stamp(path);
  if (!stamp || stamp->size > max_bytes) return std::nullopt;
  FILE* file = open_file(path, "rb");
  if (!file) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<size_t>(stamp->size));
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace platform
