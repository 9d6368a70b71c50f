// CLEAR-MOT scores of drawn face boxes against the true faces of a clip, frame by frame.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "bench/tracking/clips.h"

namespace tracking_bench {

// A box the overlay holds in one frame, in frame pixels (top-left origin).
struct DrawnBox {
  int id = 0;  // 0: no identity (raw detections)
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float alpha = 1;
  bool confirmed = true;
};

// A box is drawn as a face from this alpha on; a true face is found by a box overlapping it by this.
constexpr float kDrawnAlpha = 0.5f;
constexpr double kMatchIou = 0.3;

struct Scores {
  int frames = 0;
  int truths = 0;  // counted true faces over all frames
  int misses = 0, falseTracks = 0, idSwitches = 0, fragmentations = 0;
  double iouSum = 0;
  int iouCount = 0;
  // The fast face: best overlap of a drawn box in each frame it is counted, over the frames with one.
  double fastIouSum = 0;
  int fastFrames = 0, fastCovered = 0;
  // Change of the box centre's error from one frame to the next, while one track keeps a face wholly
  // in view (a face cut by the frame's edge or a passing object changes its box for a reason).
  double jitterSquares = 0;
  int jitterCount = 0;
  int appearances = 0, drawnAppearances = 0;
  double framesToDraw = 0;  // over the appearances drawn
  // The same from the first frame of an appearance whose own detection found the face.
  int foundAppearances = 0;
  double foundToDraw = 0;
  int detectable = 0, detectableMissed = 0;  // counted faces the frame's own detection found
  int idsShown = 0;

  double mota() const { return truths ? 1.0 - double(misses + falseTracks + idSwitches) / truths : 0.0; }
  void add(const Scores& other);
};

class Scorer {
 public:
  // `fast`: the clip's fast face (actor, face), or (-1, -1). `detected[i]` tells whether the frame's
  // own detection found truth i; empty when not known.
  void add_frame(const std::vector<TrueFace>& truth, const std::vector<DrawnBox>& boxes,
                 const std::vector<bool>& detected, std::pair<int, int> fast);
  const Scores& scores() const { return scores_; }

 private:
  struct FaceState {
    int lastId = 0;                 // track id it was last found by
    int matchedId = 0;              // id that found it in the previous frame; 0 when none
    double errorX = 0, errorY = 0;  // box centre minus true centre in the previous frame
    bool counted = false;           // counted in the previous frame
    bool whole = false;             // wholly in view in the previous frame
    bool wasTracked = false, lostSinceTracked = false;
    int sinceAppearing = -1;  // frames since it appeared and was not yet drawn; -1 once drawn
    int sinceFound = -1;      // frames since its detection first found it in this appearance
  };
  Scores scores_;
  std::map<std::pair<int, int>, FaceState> faces_;
  std::map<int, bool> idsShown_;
};

double iou(const TrueFace& t, const DrawnBox& b);

}  // namespace tracking_bench
