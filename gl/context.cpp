/*
 * Loads GL entry points through the system lookup at most once per process.
 */
#include <mutex>

#include "gl/gl.h"
#include "gl/loader.h"

namespace gl {

bool load_entry_points() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = gladLoadGL(&lookup_entry_point) != 0; });
  return loaded;
}

}  // namespace gl
