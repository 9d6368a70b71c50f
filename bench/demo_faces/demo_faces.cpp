// Counts the faces the plugin shows off the astronauts' faces in the built-in demo, rendered as
// `tarn-host --sync` renders it with no other arguments: the same frames, size, rate and host time,
// default parameters, every frame waiting for its own detection. The plugin's Face effect runs
// in-process from the plugin's own description, so its tracker can be read after each frame; the
// readback, detector, tracker and overlay are the plugin's. The output is drawn but not kept: the
// detector reads the host's input texture, never the output, so keeping it could not change a count.
//
// A shown face is every confirmed track the tracker holds after the frame: the overlay is handed
// those (the default style draws from an alpha of 0.001; tracks below 0.02 are on their way out). Where it is comes
// from the observation it last matched, in the frame whose picture that observation was found in: it is on an
// astronaut's face when that observation's box has its centre inside the face's box mapped into that frame. A box on a
// helmet, a patch or a rocket has its centre elsewhere, while a face box drawn to another convention than the measured
// one (taller, into the hair) or cut by the frame's edge still has it on the face, where an IoU threshold would call it
// off. A track left fading where a face was, after the camera moved the face on or out of view, stays that face's.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/demo_faces/face_places.h"
#include "bench/support/gl_session.h"
#include "bench/support/guarded_main.h"
#include "bench/support/plugin_face.h"
#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "hosting/demo_scene.h"
#include "hosting/host_surface.h"
#include "platform/platform.h"

namespace {

using namespace ffgl;
using demo_faces::UvBox;

struct OffTrack {
  int firstFrame = 0, frames = 0;
  double centreX = 0, centreY = 0;  // frame pixels where it was first detected off a face
};

struct Tally {
  int frames = 0, offFrames = 0, offShows = 0;
  int staleFrames = 0;  // frames whose tracker step found no result of their own
  std::array<int, hosting::kDemoPlacements> onFrames{}, inViewFrames{};
  // The face's height in frame pixels over the frames it is whole in view.
  std::array<double, hosting::kDemoPlacements> minHeight{}, maxHeight{};
  std::map<int32_t, int> placementOf;     // by track id: where its newest match was, -1 off every face
  std::map<int32_t, OffTrack> offTracks;  // by track id
};

// fresh: the tracker step of this frame took the detection of this frame's own picture.
void count_frame(const face::Tracker& tracker, bool fresh, const std::array<UvBox, hosting::kDemoPlacements>& faces,
                 int frame, Tally& tally) {
  std::array<bool, hosting::kDemoPlacements> on{};
  int off = 0;
  for (const face::FaceTrack& track : tracker.tracks) {
    if (!track.confirmed) continue;  // not drawn before it is confirmed
    auto [place, added] = tally.placementOf.try_emplace(track.id, -1);
    const bool matched_now = fresh && track.misses == 0;
    if (matched_now || added) place->second = demo_faces::placement_under(track.targetBox, faces);
    if (place->second >= 0) {
      on[place->second] |= matched_now;
      continue;
    }
    ++off;
    OffTrack& seen = tally.offTracks[track.id];
    if (seen.frames++ == 0) {
      seen.firstFrame = frame;
      seen.centreX = (track.targetBox[0] + track.targetBox[2]) * 0.5 * hosting::kDemoWidth;
      seen.centreY = (1.0 - (track.targetBox[1] + track.targetBox[3]) * 0.5) * hosting::kDemoHeight;
    }
  }
  ++tally.frames;
  tally.staleFrames += !fresh;
  tally.offShows += off;
  if (off > 0) ++tally.offFrames;
  for (int p = 0; p < hosting::kDemoPlacements; ++p) {
    tally.onFrames[p] += on[p];
    if (!demo_faces::in_view(faces[p])) continue;
    const double height = (faces[p].y1 - faces[p].y0) * hosting::kDemoHeight;
    const bool first = tally.inViewFrames[p]++ == 0;
    tally.minHeight[p] = first ? height : std::min(tally.minHeight[p], height);
    tally.maxHeight[p] = first ? height : std::max(tally.maxHeight[p], height);
  }
}

void print(const Tally& t) {
  std::printf("demo_faces: %d frames of the demo at %d x %d, %.0f fps, default parameters, face sync on\n", t.frames,
              hosting::kDemoWidth, hosting::kDemoHeight, hosting::kDemoFps);
  std::printf("  frames showing a face off the astronauts' faces: %d\n", t.offFrames);
  std::printf("  off-face shows (faces x frames): %d, from %zu tracks\n", t.offShows, t.offTracks.size());
  if (t.staleFrames > 0) {
    std::printf("  frames whose tracker took no detection of their own picture: %d (they keep older places)\n",
                t.staleFrames);
  }
  std::printf(
      "  found: frames whose own detection put a shown face on the placement's face; in view: frames\n"
      "  with that face whole in the frame, and its height in them\n");
  std::printf("  placement  found  in view  height (px)\n");
  for (int p = 0; p < hosting::kDemoPlacements; ++p) {
    std::printf("  %9d  %5d  %7d  %.0f-%.0f\n", p + 1, t.onFrames[p], t.inViewFrames[p], t.minHeight[p],
                t.maxHeight[p]);
  }
  if (!t.offTracks.empty()) {
    std::printf("  off-face tracks: id, first frame shown, frames shown, where it was found (frame pixels)\n");
  }
  for (const auto& [id, track] : t.offTracks) {
    std::printf("  %5d %5d %5d   %6.0f %6.0f\n", id, track.firstFrame + 1, track.frames, track.centreX, track.centreY);
  }
}

int run() {
  // As `tarn-host --sync`: the effect follows the host's clock and each frame waits for its faces.
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  platform::set_env_default("FX_FACE_SYNC", "1");

  // The face box was measured on the 512 x 512 photograph.
  const hosting::Frame photo = hosting::read_image(hosting::kDemoPhoto);
  if (photo.width != demo_faces::kPhotoSize || photo.height != demo_faces::kPhotoSize) {
    std::fprintf(stderr, "demo_faces: %s is %d x %d, not the %d x %d photograph the face was measured on\n",
                 hosting::kDemoPhoto, photo.width, photo.height, demo_faces::kPhotoSize, demo_faces::kPhotoSize);
    return 1;
  }
  const int frames = static_cast<int>(std::lround(hosting::kDemoSeconds * hosting::kDemoFps));
  const std::unique_ptr<hosting::FrameSource> scene =
      hosting::open_demo_scene(photo, hosting::kDemoWidth, hosting::kDemoHeight, frames, hosting::kDemoFps);

  const std::unique_ptr<headless::GLContext> context = bench::open_gl("demo_faces");
  if (!context) return 1;

  bench::PluginFace session;
  if (!session.open(hosting::kDemoWidth, hosting::kDemoHeight, "demo_faces")) return 1;
  Dispatcher& plugin = session.plugin();
  const FFInstanceID id = session.id();
  Face* face = &session.face();

  Tally tally;
  uint32_t generation = face->tracker().consumedGeneration;
  {
    hosting::HostSurface surface(0);
    hosting::Frame frame;
    for (int i = 0; scene->next(frame); ++i) {
      hosting::premultiply(frame);
      FFGLTextureStruct texture = surface.upload_input(frame);
      FFGLTextureStruct* inputs[1] = {&texture};
      const double time = i / hosting::kDemoFps;
      plugin.call(FF_SET_TIME, mixed_pointer(&time), id);
      const ProcessOpenGLStruct process{1, inputs, surface.bind_output(hosting::kDemoWidth, hosting::kDemoHeight)};
      if (plugin.call(FF_PROCESS_OPENGL, mixed_pointer(&process), id).UIntValue != FF_SUCCESS) {
        std::fprintf(stderr, "demo_faces: the plugin failed to process frame %d\n", i + 1);
        return 1;
      }
      const bool fresh = face->tracker().consumedGeneration != generation;
      generation = face->tracker().consumedGeneration;
      count_frame(face->tracker(), fresh,
                  demo_faces::astronaut_faces(hosting::kDemoWidth, hosting::kDemoHeight, hosting::kDemoFps, i), i,
                  tally);
      if ((i + 1) % 30 == 0) std::fprintf(stderr, "demo_faces: frame %d of %d\n", i + 1, frames);
    }
  }
  print(tally);
  return 0;
}

}  // namespace

int main() {
  return bench::guarded_main("demo_faces", [] { return run(); });
}
