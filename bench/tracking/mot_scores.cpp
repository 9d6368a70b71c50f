/*
 * Scores drawn boxes against true faces one frame at a time. `iou` measures box overlap.
 * `Scorer::add_frame` pairs each frame's true faces with drawn boxes and folds misses, false
 * tracks, identity switches, fragmentations, jitter and time-to-draw into its running `Scores`.
 * `Scores::add` sums clips. Per-face memory lives in `faces_`, keyed by (actor, face), and carries
 * the previous frame's match and centre error, so a Scorer must be fed one clip's frames in order.
 */
#include "bench/tracking/mot_scores.h"

#include <algorithm>
#include <cmath>

namespace tracking_bench {

// Intersection over union; disjoint or edge-touching boxes return 0 before any division. E.g.
// truth 0..10 square and box 5..15 square: intersection 25, union 100 + 100 - 25 = 175, about
// 0.143.
double iou(const TrueFace& t, const DrawnBox& b) {
  const double w = std::min(t.x1, b.x1) - std::max(t.x0, b.x0);
  const double h = std::min(t.y1, b.y1) - std::max(t.y0, b.y0);
  if (w <= 0 || h <= 0) return 0;
  const double inter = w * h;
  return inter / ((t.x1 - t.x0) * (t.y1 - t.y0) + (b.x1 - b.x0) * (b.y1 - b.y0) - inter);
}

// A field-by-field sum, so the rates printed from it weigh clips by their frames and faces rather
// than equally.
void Scores::add(const Scores& o) {
  frames += o.frames, truths += o.truths, misses += o.misses, falseTracks += o.falseTracks;
  idSwitches += o.idSwitches, fragmentations += o.fragmentations;
  iouSum += o.iouSum, iouCount += o.iouCount;
  fastIouSum += o.fastIouSum, fastFrames += o.fastFrames, fastCovered += o.fastCovered;
  jitterSquares += o.jitterSquares, jitterCount += o.jitterCount;
  appearances += o.appearances, drawnAppearances += o.drawnAppearances, framesToDraw += o.framesToDraw;
  foundAppearances += o.foundAppearances, foundToDraw += o.foundToDraw;
  detectable += o.detectable, detectableMissed += o.detectableMissed;
  idsShown += o.idsShown;
}

void Scorer::add_frame(const std::vector<TrueFace>& truth, const std::vector<DrawnBox>& boxes,
                       const std::vector<bool>& detected, std::pair<int, int> fast) {
  ++scores_.frames;
  std::vector<bool> drawn(boxes.size()), used(boxes.size());
  for (size_t j = 0; j < boxes.size(); ++j) {
    // Only confirmed boxes at least kDrawnAlpha opaque take part in pairing and false tracks;
    // `idsShown_` persists across frames, so each positive id counts once per Scorer.
    drawn[j] = boxes[j].confirmed && boxes[j].alpha >= kDrawnAlpha;
    if (drawn[j] && boxes[j].id > 0 && !idsShown_[boxes[j].id]) {
      idsShown_[boxes[j].id] = true;
      ++scores_.idsShown;
    }
  }

  // A face keeps the box that found it in the previous frame while it still overlaps it; the rest
  // are paired best overlap first.
  std::vector<int> match(truth.size(), -1);
  // Continuity first: a face keeps last frame's id if that id's box still overlaps it by
  // kMatchIou, before greedy pairing could give the box to a neighbour. matchedId -1 (raw box) and
  // 0 (none) are skipped.
  for (size_t i = 0; i < truth.size(); ++i) {
    const FaceState& state = faces_[{truth[i].actor, truth[i].face}];
    if (state.matchedId <= 0) continue;
    for (size_t j = 0; j < boxes.size(); ++j) {
      if (drawn[j] && !used[j] && boxes[j].id == state.matchedId && iou(truth[i], boxes[j]) >= kMatchIou) {
        match[i] = int(j), used[j] = true;
        break;
      }
    }
  }
  // Each pass takes the best remaining pair with overlap at least kMatchIou; the loop ends when no
  // pair reaches it, so it runs at most min(faces, boxes) passes.
  for (;;) {
    double best = kMatchIou;
    int bi = -1, bj = -1;
    for (size_t i = 0; i < truth.size(); ++i) {
      if (match[i] >= 0) continue;
      for (size_t j = 0; j < boxes.size(); ++j) {
        if (!drawn[j] || used[j]) continue;
        const double o = iou(truth[i], boxes[j]);
        if (o >= best) best = o, bi = int(i), bj = int(j);
      }
    }
    if (bi < 0) break;
    match[size_t(bi)] = bj, used[size_t(bj)] = true;
  }
  // Uncounted faces take part in pairing, so a box on a small or hidden face is neither a false
  // track nor required.
  for (size_t j = 0; j < boxes.size(); ++j) scores_.falseTracks += drawn[j] && !used[j];

  for (size_t i = 0; i < truth.size(); ++i) {
    const TrueFace& t = truth[i];
    FaceState& state = faces_[{t.actor, t.face}];
    const bool counted = t.counted;
    const DrawnBox* box = match[i] >= 0 ? &boxes[size_t(match[i])] : nullptr;
    // Centre error is half the difference of the edge sums. E.g. box x 10..30 against truth
    // 12..28: (10 + 30 - 12 - 28) / 2 = 0.
    const double ex = box ? (box->x0 + box->x1 - t.x0 - t.x1) * 0.5 : 0;
    const double ey = box ? (box->y0 + box->y1 - t.y0 - t.y1) * 0.5 : 0;
    // Recorded for the next frame: the box's id, -1 for an identity-less box, 0 for no box.
    const int matched_id = box ? (box->id > 0 ? box->id : -1) : 0;

    if (counted) {
      ++scores_.truths;
      if (box) {
        scores_.iouSum += iou(t, *box);
        ++scores_.iouCount;
        // Needs both ids positive; lastId survives gaps, so a face retaken by a new id after being
        // lost still switches.
        if (box->id > 0 && state.lastId > 0 && box->id != state.lastId) ++scores_.idSwitches;
        if (box->id > 0) state.lastId = box->id;
        if (state.lostSinceTracked) ++scores_.fragmentations;
        state.wasTracked = true, state.lostSinceTracked = false;
        // Same match both frames (raw boxes match as -1 == -1), counted and wholly in view both
        // frames. E.g. error (2, 0) then (5, 4) adds 9 + 16 = 25.
        if (state.matchedId != 0 && state.matchedId == matched_id && state.counted && state.whole && t.whole) {
          scores_.jitterSquares +=
              (ex - state.errorX) * (ex - state.errorX) + (ey - state.errorY) * (ey - state.errorY);
          ++scores_.jitterCount;
        }
      } else {
        ++scores_.misses;
        if (state.wasTracked) state.lostSinceTracked = true;
      }
      if (!detected.empty() && detected[i]) {
        ++scores_.detectable;
        scores_.detectableMissed += box == nullptr;
      }

      // Frames from a face's appearance until any confirmed box shows on it at all.
      if (!state.counted) {
        // Turning counted starts an appearance; sinceFound stays -1 until the face's own detection
        // finds it.
        ++scores_.appearances;
        state.sinceAppearing = 0;
        state.sinceFound = -1;
      }
      if (state.sinceAppearing >= 0 && state.sinceFound < 0 && !detected.empty() && detected[i]) state.sinceFound = 0;
      if (state.sinceAppearing >= 0) {
        // Any confirmed box with alpha above zero counts here, fading ones below kDrawnAlpha and
        // boxes paired elsewhere included.
        const bool shown = std::any_of(boxes.begin(), boxes.end(), [&](const DrawnBox& b) {
          return b.confirmed && b.alpha > 0 && iou(t, b) >= kMatchIou;
        });
        if (shown) {
          ++scores_.drawnAppearances;
          // sinceAppearing counts earlier frames, so a box in the appearance's first frame adds 0.
          scores_.framesToDraw += state.sinceAppearing;
          if (state.sinceFound >= 0) ++scores_.foundAppearances, scores_.foundToDraw += state.sinceFound;
          state.sinceAppearing = state.sinceFound = -1;
        } else {
          ++state.sinceAppearing;
          if (state.sinceFound >= 0) ++state.sinceFound;
        }
      }
    } else {
      // An uncounted face has no appearance running; its next counted frame starts one.
      state.sinceAppearing = -1;
    }

    // Best overlap of any drawn box, paired or not and with no kMatchIou floor; frames with no
    // overlapping box raise fastFrames only.
    if (counted && std::make_pair(t.actor, t.face) == fast) {
      ++scores_.fastFrames;
      double best = 0;
      for (size_t j = 0; j < boxes.size(); ++j) {
        if (drawn[j]) best = std::max(best, iou(t, boxes[j]));
      }
      if (best > 0) ++scores_.fastCovered, scores_.fastIouSum += best;
    }
    state.counted = counted;
    state.whole = t.whole;
    state.matchedId = matched_id;
    state.errorX = ex, state.errorY = ey;
  }
  // Faces out of view this frame: a later return is a new appearance.
  for (auto& [key, state] : faces_) {
    // Absent faces lose their previous-frame state but keep lastId and wasTracked, so a return can
    // still switch ids or fragment.
    const bool present = std::any_of(truth.begin(), truth.end(),
                                     [&](const TrueFace& t) { return std::make_pair(t.actor, t.face) == key; });
    if (!present) state.counted = false, state.matchedId = 0, state.sinceAppearing = -1;
  }
}

}  // namespace tracking_bench
