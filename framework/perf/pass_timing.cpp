#include "framework/perf/pass_timing.h"

#include "platform/platform.h"

namespace perf {

namespace {

// Read once, when the library loads.
PassTiming g_timing{platform::env("FX_PASS_TIMES").has_value()};

void end_running(PassTiming& t) {
  if (t.running < 0) return;
  glEndQuery(GL_TIME_ELAPSED);
  t.pending[t.running] = true;
  t.running = -1;
}

}  // namespace

PassTiming& process_pass_timing() { return g_timing; }

void begin_mark(PassTiming& t, PassMark mark) {
  end_running(t);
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

}  // namespace perf
