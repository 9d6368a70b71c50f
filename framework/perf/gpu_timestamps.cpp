/*
 * Rotates four GL timestamp query pairs. Each begin first reads every pending pair whose results
 * are available into the window's GPU samples, then stamps a begin on the current pair. Each end
 * stamps the current pair's end, marks it pending and moves on. The queries are generated on the
 * first begin and deleted on release.
 */
#include "framework/perf/gpu_timestamps.h"

namespace framework::perf {

namespace {

bool available(GLuint query) {
  GLuint ready = GL_FALSE;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &ready);
  return ready == GL_TRUE;
}

}  // namespace

void stamp_frame_begin(TimestampRing& ring, PerfWindow& window) {
  if (ring.queries[0] == 0) glGenQueries(static_cast<GLsizei>(ring.queries.size()), ring.queries.data());
  for (int pair = 0; pair < 4; ++pair) {
    const GLuint begin = ring.queries[2 * pair], end = ring.queries[2 * pair + 1];
    // Both are asked, so reading the begin can never wait either.
    if (!ring.pending[pair] || !available(end) || !available(begin)) continue;
    GLuint64 t0 = 0, t1 = 0;
    glGetQueryObjectui64v(begin, GL_QUERY_RESULT, &t0);
    glGetQueryObjectui64v(end, GL_QUERY_RESULT, &t1);
    // Results are in nanoseconds, so dividing by 1e6 gives milliseconds; a pair whose end is not
    // after its begin is dropped but still freed.
    if (t1 > t0) add_gpu_sample(window, static_cast<double>(t1 - t0) / 1e6);
    ring.pending[pair] = false;
  }
  if (!ring.pending[ring.current]) glQueryCounter(ring.queries[2 * ring.current], GL_TIMESTAMP);
}

void stamp_frame_end(TimestampRing& ring) {
  if (ring.queries[0] == 0 || ring.pending[ring.current]) return;
  glQueryCounter(ring.queries[2 * ring.current + 1], GL_TIMESTAMP);
  ring.pending[ring.current] = true;
  ring.current = (ring.current + 1) % 4;
}

void release_timestamps(TimestampRing& ring) {
  if (ring.queries[0] != 0) glDeleteQueries(static_cast<GLsizei>(ring.queries.size()), ring.queries.data());
  ring = TimestampRing{};
}

}  // namespace framework::perf
