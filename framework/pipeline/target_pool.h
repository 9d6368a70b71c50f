// Offscreen output targets shared by every instance on one GL context: keyed by (context,
// width, height, format) with a use count. Each instance draws into a shared target and copies
// it out within its own frame, so sharing costs nothing and saves a full-size target per
// instance. All users run on the host's GL thread.
#pragma once

#include "framework/pipeline/render_target.h"

namespace framework::pipeline {

// The target of this size and format on the current context, made on first use; null when it
// cannot be made. Each successful call is one use.
const RenderTarget* acquire_pooled_target(int width, int height, GLenum format);
// Ends one use; the last use frees the target. Must run with the target's context current.
void release_pooled_target(const RenderTarget* target);
// Uses of a pooled target (0 when it is not pooled).
int pooled_target_uses(const RenderTarget* target);

// One instance's hold on a pooled target, kept across frames while the size stays.
struct PooledTarget {
  const RenderTarget* target = nullptr;
  GLenum format = 0;
};
// Keeps or exchanges the held target so it matches the size and format; false (holding
// nothing) when the target cannot be made.
bool hold_pooled_target(PooledTarget& held, int width, int height, GLenum format);
void drop_pooled_target(PooledTarget& held);

}  // namespace framework::pipeline
