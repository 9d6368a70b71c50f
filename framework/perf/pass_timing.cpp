#include "framework/perf/pass_timing.h"

#include <list>
#include <mutex>

#include "platform/env_switches.h"

namespace framework::perf {

namespace {

// Read once, when the library loads.
const bool g_timingOn = platform::pass_times();

// Query objects belong to the context that made them: each context has its own timing.
struct ContextTiming {
  const void* context;
  PassTiming timing;
};

void end_running(PassTiming& t) {
  if (t.running < 0) return;
  glEndQuery(GL_TIME_ELAPSED);
  t.pending[t.running] = true;
  t.running = -1;
}

}  // namespace

PassTiming& process_pass_timing() {
  // All users run on render threads; several hosts' threads may each have their own context.
  static std::mutex mutex;
  static std::list<ContextTiming> timings;
  const void* context = gl::current_context_key();
  std::lock_guard<std::mutex> lock(mutex);
  for (ContextTiming& entry : timings) {
    if (entry.context == context) return entry.timing;
  }
  timings.push_back({context, PassTiming{g_timingOn}});
  return timings.back().timing;
}

void begin_mark(PassTiming& t, PassMark mark) {
  end_running(t);
  // A context destroyed and another made at the same address leaves names this one never made.
  if (t.queries[0] != 0 && t.running < 0 && !t.pending[0] && !glIsQuery(t.queries[0])) t = PassTiming{t.on};
  if (t.queries[0] == 0) glGenQueries(kPassMarks, t.queries.data());
  glBeginQuery(GL_TIME_ELAPSED, t.queries[mark]);
  t.running = mark;
}

void end_pass_frame(PassTiming& t, FILE* out) {
  end_running(t);
  for (int mark = 0; mark < kPassMarks; ++mark) {
    if (!t.pending[mark]) continue;
    GLuint64 ns = 0;
    glGetQueryObjectui64v(t.queries[mark], GL_QUERY_RESULT, &ns);
    t.sums[mark] += static_cast<double>(ns) / 1e6;
    t.pending[mark] = false;
  }
  if (++t.frames < kPassReportFrames) return;
  t.frames = 0;
  const auto& s = t.sums;
  const double n = kPassReportFrames;
  std::fprintf(out, "passes ms: stab %.3f fields %.3f hist %.3f pre %.3f state %.3f main %.3f blit %.3f debris %.3f\n",
               s[0] / n, s[1] / n, s[2] / n, s[3] / n, s[4] / n, s[5] / n, s[6] / n, s[7] / n);
  t.sums = {};
}

}  // namespace framework::perf
