// tarn-live's outputs checked before a window opens, so a typo costs one clear line, not a live
// session that runs on without its recording or loses its preset at exit.
#pragma once

#include "apps/tarn-live/options.h"

namespace tarn_live {

// Throws with a one-line reason: a --record that is not an MP4, would replace the input, or an
// existing file without --overwrite; a --record or --save-preset folder that is missing or takes no
// new file.
void check_outputs(const Options& options);

}  // namespace tarn_live
