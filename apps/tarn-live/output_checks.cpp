/*
 * Checks the --record and --save-preset paths against the filesystem before a window opens,
 * throwing on the first problem found.
 */
#include "apps/tarn-live/output_checks.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "hosting/output_path.h"

namespace tarn_live {

void check_outputs(const Options& options) {
  if (!options.record.empty()) {
    std::string extension = std::filesystem::u8path(options.record).extension().u8string();
    // Lowercased byte by byte, so NAME.MP4 passes as well as NAME.mp4.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".mp4") {
      throw std::runtime_error("--record writes an H.264 MP4: give a name ending in .mp4, not '" + options.record +
                               "'");
    }
    hosting::check_not_overwriting(options.record, hosting::OutputKind::mp4_file, {options.input}, options.overwrite);
    hosting::check_folder_writable(hosting::output_folder(options.record, hosting::OutputKind::mp4_file));
  }
  if (!options.savePreset.empty()) {
    hosting::check_folder_writable(std::filesystem::u8path(options.savePreset).parent_path().u8string());
  }
}

}  // namespace tarn_live
