/*
 * Assembles an effect's fragment program texts as plain strings. The main program starts with a
 * block of feature defines, then the framework declarations, the safe-math block, and a body made
 * of the libraries, the renamed effect, and the wrapper main. The pre-pass and state programs set
 * the effect's main aside and end with a framework entry point instead. Only the body goes through
 * safe_math_rewrite.
 */
#include "framework/assembly/effect_programs.h"

#include "framework/assembly/safe_math_rewrite.h"
#include "framework/shaders/library.h"

namespace framework {

namespace {

// Only the first occurrence is replaced; text without from comes back unchanged.
std::string replace_first(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  size_t hit = out.find(from);
  if (hit != std::string::npos) out.replace(hit, from.size(), to);
  return out;
}

// Plain substring matches, taken left to right without overlap; each search resumes after the
// replaced span, so text from `to` is never searched again. For example, "i_uv+i_uv" becomes
// "fxUV+fxUV".
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t copied = 0;
  for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, copied)) {
    out.append(text.substr(copied, hit - copied));
    out.append(to);
    copied = hit + from.size();
  }
  out.append(text.substr(copied));
  return out;
}

// Joins program pieces so that each starts on a line of its own.
void append_piece(std::string& out, std::string_view piece) {
  // A newline goes in only when out is non-empty and does not already end in one, so pieces are
  // never glued mid-line.
  if (!out.empty() && out.back() != '\n') out += '\n';
  out.append(piece);
}

// For example, ("FX_MAKE_3D", true) gives "#define FX_MAKE_3D 1\n".
std::string define_line(const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); }

// The common library and the extension's, each piece on lines of its own.
std::string library_with(const ProgramExtension& extension) {
  std::string body = common_library();
  append_piece(body, extension.library);
  return body;
}

// The wrapper main, with the extension's last step under its switch before main's closing brace.
std::string wrapper_with(const ProgramExtension& extension) {
  std::string wrapper = main_wrapper();
  if (extension.switchName.empty()) return wrapper;
  // The last '}' in the wrapper is taken as main's closing brace; "#endif" follows lastStep
  // directly, so lastStep must end with a newline.
  wrapper.insert(wrapper.rfind('}'), "#if " + extension.switchName + "\n" + extension.lastStep + "#endif\n");
  return wrapper;
}

std::string side_program_text(std::string_view effect_text, const ProgramExtension& extension, const char* define,
                              const std::string& entry) {
  std::string body = library_with(extension);
  // Renaming the effect's main leaves the appended entry as the program's only main.
  append_piece(body, replace_first(effect_text, "void main()", "void fxUnusedMainTarn()"));
  append_piece(body, entry);
  // Side programs define only FX_PRE or FX_STATE and declare neither inertiaField nor
  // fxInertiaPre.
  std::string out = std::string(define) +
                    "vec2 fxUV;\n"
                    "vec2 fxUV0;\n"
                    "uniform sampler2D revealField;\n";
  append_piece(out, safe_math_block());
  // The safe-math block is appended unrewritten, so calls inside it keep the real built-ins.
  append_piece(out, safe_math_rewrite(body));
  return out;
}

}  // namespace

std::string main_program_text(std::string_view effect_text, const ProgramSwitches& switches,
                              const ProgramExtension& extension) {
  // main is renamed before "i_uv" is replaced, and only the effect text gets either change; the
  // libraries and the wrapper keep their own names.
  std::string effect = replace_all(replace_first(effect_text, "void main()", "void fxMainTarn()"), "i_uv", "fxUV");
  std::string body = library_with(extension);
  append_piece(body, effect);
  append_piece(body, wrapper_with(extension));

  // The extension's define comes after the three feature switches, and only when it has a switch
  // name, which is what the wrapper's #if tests.
  std::string out = define_line("FX_GENERIC_INERTIA", switches.genericInertia) +
                    define_line("FX_MAKE_3D", switches.make3D) +
                    define_line("FX_MOTION_REVEAL", switches.motionFields) +
                    (extension.switchName.empty() ? "" : define_line(extension.switchName.c_str(), true)) +
                    "vec2 fxUV;\n"
                    "vec2 fxUV0;\n"
                    "uniform sampler2D revealField;\n"
                    "uniform sampler2D inertiaField;\n"
                    "uniform float fxInertiaPre;\n";
  append_piece(out, safe_math_block());
  append_piece(out, safe_math_rewrite(body));
  return out;
}

std::string pre_pass_program_text(std::string_view effect_text, const ProgramExtension& extension) {
  return side_program_text(effect_text, extension, "#define FX_PRE 1\n", pre_pass_main());
}

std::string state_program_text(std::string_view effect_text, const ProgramExtension& extension) {
  return side_program_text(effect_text, extension, "#define FX_STATE 1\n", state_main());
}

}  // namespace framework
