/*
 * Gets the framework's pass programs from the shared program cache. compile_programs builds the
 * fixed and switch-dependent programs at setup and stops at the first failure. Reveal and copy are
 * built on first request. After one of them fails, it is refused until release_programs resets the
 * struct.
 */
#include "framework/pipeline/programs.h"

#include "ffgl/program_cache.h"
#include "ffgl/program_text.h"
#include "framework/shaders/passes/passes.h"

using framework::Pass;

namespace framework::pipeline {
namespace {

bool build(GLuint& program, Pass pass) {
  // Framework passes pair the pass vertex text with their own fragment text. A result of 0 counts
  // as failure.
  program = ffgl::acquire_program(framework::pass_vertex_text(), framework::pass_fragment_text(pass));
  return program != 0;
}

bool build_lazily(GLuint& program, bool& failed, Pass pass) {
  if (program != 0) return true;
  // The failed flag stops a broken program from being recompiled every frame.
  if (failed) return false;
  failed = !build(program, pass);
  return !failed;
}

}  // namespace

bool compile_programs(Programs& p, const Switches& switches, const std::string& stateText, const std::string& preText) {
  if (!build(p.mask, Pass::Mask) || !build(p.blur, Pass::Blur)) return false;
  if (switches.motionFields && !build(p.motion, Pass::Motion)) return false;
  // State and pre-pass use the ffgl vertex text with the caller's completed effect text, not the
  // pass vertex text.
  if (switches.useState && (p.state = ffgl::acquire_program(ffgl::kVertexText, stateText)) == 0) return false;
  if (switches.usePrePass && (p.pre = ffgl::acquire_program(ffgl::kVertexText, preText)) == 0) return false;
  if (switches.historyFrames >= 1 && !build(p.historyCopy, Pass::HistoryCopy)) return false;
  if (!build(p.physics, Pass::Physics) || !build(p.stabiliser, Pass::Stabiliser) ||
      !build(p.smoothing, Pass::Smoothing)) {
    return false;
  }
  return !switches.genericInertia || build(p.inertia, Pass::Inertia);
}

bool ensure_reveal_program(Programs& p) { return build_lazily(p.reveal, p.revealFailed, Pass::Reveal); }

bool ensure_copy_program(Programs& p) { return build_lazily(p.copy, p.copyFailed, Pass::Copy); }

void release_programs(Programs& p) {
  // Every slot is passed to release_program, whether it was made or not.
  for (GLuint program : {p.mask, p.blur, p.motion, p.state, p.pre, p.historyCopy, p.physics, p.stabiliser, p.smoothing,
                         p.inertia, p.reveal, p.copy}) {
    ffgl::release_program(program);
  }
  // Resetting the struct also clears revealFailed and copyFailed, so the lazy builds may be tried
  // again.
  p = Programs{};
}

}  // namespace framework::pipeline
