/*
 * Runs a program as a child with a merged environment, captures what it prints in two temporary
 * files, and reports its exit code with that text. run_host puts the TARN_HOST path before the
 * arguments and calls run_program. The rest are small helpers: a scratch folder from mkdtemp, PNG
 * writing and reading through stb with four channels, a patterned picture and a split that keeps
 * empty fields.
 */
#include "tests/support/run_program.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "hosting/spawn.h"

extern char** environ;

namespace e2e {

namespace {

// Rewinds first, since reading must start at the beginning whatever position the writes left;
// reads 4096-byte chunks until fread returns 0, then closes the file, so each FILE can be slurped
// only once.
std::string slurp(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

std::vector<std::string> environment_with(const std::vector<std::string>& env) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // name keeps the '=' ("HOME="), so an entry for HOMEDIR does not replace HOME. Inherited
    // entries whose name starts a given entry are dropped and the given ones appended: HOME=x with
    // env {"HOME=y"} leaves only HOME=y.
    const std::string name = text.substr(0, text.find('=') + 1);
    const bool replaced =
        std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    if (!replaced) result.push_back(text);
  }
  result.insert(result.end(), env.begin(), env.end());
  return result;
}

// Pointers into the strings' own buffers plus a terminating null; texts must stay alive and
// unchanged while the array is used.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  // Files rather than pipes: nothing can block however much the program prints.
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  std::vector<std::string> env_texts = environment_with(env);
  std::vector<char*> envp = pointers(env_texts);
  ProgramRun run;
  // The first descriptor is -1; output and error go to the two temporary files.
  const pid_t pid = hosting::spawn_program(argv, {-1, fileno(out), fileno(err)}, envp.data());
  // When the spawn fails, exitCode stays -1 but the files are still read. A death by signal maps
  // to 128 plus the signal, so SIGKILL (9) gives 137.
  if (pid >= 0) {
    const int status = hosting::wait_program(pid);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

ProgramRun run_host(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {TARN_HOST};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, env);
}

std::string scratch_folder() {
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the created folder's path.
  std::string pattern = std::filesystem::temp_directory_path().string() + "/tarn-host-e2e-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  return pattern;
}

void write_png(const std::string& path, const Image& image) {
  // Row stride is width × 4 bytes, as rgba holds four bytes per pixel with no padding.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    throw std::runtime_error("cannot write " + path);
  }
}

Image read_png(const std::string& path) {
  Image image;
  int channels = 0;
  // Asks stb for 4 channels whatever the file holds; on failure rgba stays empty.
  stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
  if (!pixels) return image;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

// Channel values wrap modulo 256 through the casts; at x = 1, y = 2 the pixel is (59, 113, 87)
// with alpha 128 + 23 % 128 = 151, and alpha stays in 128..255 when with_alpha is set.
Image pattern_image(int width, int height, bool with_alpha) {
  Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<uint8_t>(y * 53 + x * 7);
      p[2] = static_cast<uint8_t>((x ^ y) * 29);
      p[3] = with_alpha ? static_cast<uint8_t>(128 + (x * 13 + y * 5) % 128) : 255;
    }
  }
  return image;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Each separator ends one part and the text after the last becomes the final part, so there is
  // one more part than separators; "" gives one empty part.
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace e2e
