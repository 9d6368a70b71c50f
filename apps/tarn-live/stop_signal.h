// SIGINT (Ctrl+C) and SIGTERM ask tarn-live to stop after the frame it is on, so they end it the way
// closing the window does: outputs finished, the preset saved, the closing line printed. A second
// signal ends it at once.
#pragma once

namespace tarn_live {

void catch_stop_signals();
bool stop_signalled();

}  // namespace tarn_live
