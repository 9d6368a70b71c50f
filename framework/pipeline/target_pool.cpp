/*
 * Counts uses of shared render targets in one static map keyed by context, size and format.
 * Acquire makes a target on a key's first use, and release finds it by pointer and frees it at
 * zero uses. PooledTarget lets one holder keep its target until the size or format changes.
 */
#include "framework/pipeline/target_pool.h"

#include <map>
#include <memory>
#include <tuple>

namespace framework::pipeline {
namespace {

using Key = std::tuple<const void*, int, int, GLenum>;

struct Entry {
  // Held by pointer so the address handed out stays fixed while the map changes.
  std::unique_ptr<RenderTarget> target;
  int uses = 0;
};

std::map<Key, Entry>& pool() {
  static std::map<Key, Entry> entries;
  return entries;
}

std::map<Key, Entry>::iterator find_entry(const RenderTarget* target) {
  auto& entries = pool();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->second.target.get() == target) return it;
  }
  return entries.end();
}

}  // namespace

const RenderTarget* acquire_pooled_target(int width, int height, GLenum format) {
  const Key key{gl::current_context_key(), width, height, format};
  auto& entries = pool();
  auto it = entries.find(key);
  if (it == entries.end()) {
    auto target = std::make_unique<RenderTarget>();
    if (!create_target(*target, width, height, format)) return nullptr;
    it = entries.emplace(key, Entry{std::move(target), 0}).first;
  }
  ++it->second.uses;
  return it->second.target.get();
}

void release_pooled_target(const RenderTarget* target) {
  auto it = find_entry(target);
  // A pointer that is not in the pool, null included, is ignored.
  if (it == pool().end() || --it->second.uses > 0) return;
  free_target(*it->second.target);
  pool().erase(it);
}

int pooled_target_uses(const RenderTarget* target) {
  auto it = find_entry(target);
  return it == pool().end() ? 0 : it->second.uses;
}

bool hold_pooled_target(PooledTarget& held, int width, int height, GLenum format) {
  // The format is compared from the holder's record, since RenderTarget keeps none.
  if (held.target && held.target->width == width && held.target->height == height && held.format == format) {
    return true;
  }
  drop_pooled_target(held);
  held.target = acquire_pooled_target(width, height, format);
  held.format = format;
  return held.target != nullptr;
}

void drop_pooled_target(PooledTarget& held) {
  release_pooled_target(held.target);
  held = PooledTarget{};
}

}  // namespace framework::pipeline
