"""Validation of the detector on a labelled set: AP@0.5 per face-height band, landmark error, false positives.

Runs the network at each picture's detection size under the "Crowd (640)" budget (the plugin's default:
pictures within it keep their size, width rounded down to a multiple of 4), decodes exactly like the C++
detector, and matches detections to labelled boxes. On face-free pictures it counts false faces.

    /usr/bin/python3 training/evaluate.py --weights detector/weights/face_detector.bin --split dev
"""
import argparse
import json
import math
import os

import cv2
import numpy as np
import torch

import decode
import paths
from data import read_labels, read_list, split_faces, split_items
from model import TarnNet, load_layers, pad_to_32
import weightfile

BANDS = {">=64": (64, np.inf), "32-64": (32, 64), "16-32": (16, 32), ">=32": (32, np.inf)}
MIN_CONFIDENCE = 0.45
# With Strict_Faces on, the plugin takes faces narrower than this share of the frame from a lower score,
# and drops faces wider than MAX_BOX_SIZE of it.
SMALL_FACE_WIDTH = 0.04
SMALL_FACE_CONFIDENCE = max(MIN_CONFIDENCE - 0.25, 0.3)
MAX_BOX_SIZE = 0.6
DEFAULT_BUDGET = 230400  # pixels of "Crowd (640)"
# Pictures mixed in small over a video (picture in picture): their long side in pixels of the 640 x 360
# frame an HD frame becomes under the default budget. Shrunk this far, parts of objects are the size of
# the small faces Strict_Faces takes from a lower score.
SMALL_PICTURE_SIDES = (64, 96, 160, 256)
SMALL_PICTURE_FRAME = (640, 360)


def box_iou(a, b):
    """IoU matrix of x1 y1 x2 y2 boxes a (n) against b (m)."""
    iw = np.clip(np.minimum(a[:, None, 2], b[None, :, 2]) - np.maximum(a[:, None, 0], b[None, :, 0]), 0, None)
    ih = np.clip(np.minimum(a[:, None, 3], b[None, :, 3]) - np.maximum(a[:, None, 1], b[None, :, 1]), 0, None)
    inter = iw * ih
    area_a = (a[:, 2] - a[:, 0]) * (a[:, 3] - a[:, 1])
    area_b = (b[:, 2] - b[:, 0]) * (b[:, 3] - b[:, 1])
    return inter / np.maximum(area_a[:, None] + area_b[None, :] - inter, 1e-9)


def plausible(face):
    """The plugin's Strict_Faces test on a detection record (detector pixels, y down)."""
    bw, bh = float(max(face["w"], 1)), float(max(face["h"], 1))
    p = np.array(face["landmarks"], np.float32).reshape(5, 2)
    left, right = (p[0], p[1]) if p[0][0] <= p[1][0] else (p[1], p[0])
    eye_mid = (left[1] + right[1]) * 0.5
    mouth_mid = (p[3][1] + p[4][1]) * 0.5
    span = right[0] - left[0]
    nose = p[2]
    return (0.7 <= bh / bw <= 2.1 and 0.18 * bw <= span <= 0.82 * bw and nose[1] > eye_mid
            and mouth_mid > nose[1] and mouth_mid - eye_mid >= 0.16 * bh
            and left[0] - 0.18 * bw <= nose[0] <= right[0] + 0.18 * bw
            and abs(left[1] - right[1]) <= 0.45 * bh)


def detection_size(width, height, budget=DEFAULT_BUDGET):
    """The picture scaled down (never up) to the budget, at least 64 per side, width a multiple of 4."""
    w, h = max(width, 1), max(height, 1)
    s = math.sqrt(budget / (w * h))
    if s < 1:
        w, h = int(w * s), int(h * s)
    return max(w, 64) // 4 * 4, max(h, 64)


def detect_image(net, img):
    """Faces of one BGR picture at its detection size, in the picture's pixels."""
    h, w = img.shape[:2]
    dw, dh = detection_size(w, h)
    run = img if (dw, dh) == (w, h) else cv2.resize(img, (dw, dh), interpolation=cv2.INTER_AREA)
    x = torch.from_numpy(run).permute(2, 0, 1).float()[None]
    with torch.no_grad():
        out = net(pad_to_32(x))
    faces = decode.detect(decode.heads_to_numpy(out))
    sx, sy = w / dw, h / dh
    for f in faces:
        f["box"] = np.array([f["x"] * sx, f["y"] * sy, (f["x"] + f["w"]) * sx, (f["y"] + f["h"]) * sy])
        f["points"] = np.array(f["landmarks"], np.float32).reshape(5, 2) * [sx, sy]
    return faces


def average_precision(scores, tp, npos):
    """All-point interpolated AP from detection scores, their TP flags and the number of labelled faces."""
    if npos == 0:
        return float("nan")
    order = np.argsort(-np.asarray(scores), kind="stable")
    tp = np.asarray(tp, np.float64)[order]
    ctp, cfp = np.cumsum(tp), np.cumsum(1 - tp)
    recall = ctp / npos
    precision = ctp / np.maximum(ctp + cfp, 1e-9)
    mrec = np.concatenate([[0.0], recall, [1.0]])
    mpre = np.concatenate([[0.0], precision, [0.0]])
    for i in range(len(mpre) - 2, -1, -1):
        mpre[i] = max(mpre[i], mpre[i + 1])
    idx = np.nonzero(mrec[1:] != mrec[:-1])[0]
    return float(np.sum((mrec[idx + 1] - mrec[idx]) * mpre[idx + 1]))


def band_ap(results, lo, hi):
    """AP for faces with lo <= height < hi; other faces, and unmatched detections outside the band, don't count."""
    scores, tps, npos = [], [], 0
    for gt_boxes, faces in results:
        heights = gt_boxes[:, 3] - gt_boxes[:, 1]
        care = (heights >= lo) & (heights < hi)
        npos += int(care.sum())
        matched = np.zeros(len(gt_boxes), bool)
        dets = sorted(faces, key=lambda f: -f["score"])
        ious = box_iou(np.array([f["box"] for f in dets]).reshape(-1, 4), gt_boxes) if dets else None
        for i, f in enumerate(dets):
            row = ious[i] if len(gt_boxes) else np.zeros(0)
            free = np.where(care & ~matched & (row >= 0.5), row, -1.0)
            if len(free) and free.max() >= 0.5:
                matched[free.argmax()] = True
                scores.append(f["score"])
                tps.append(1)
                continue
            if len(row) and row.max() >= 0.5 and not care[row.argmax()]:
                continue
            dh = f["box"][3] - f["box"][1]
            if lo <= dh < hi or (len(row) and row.max() >= 0.5):
                scores.append(f["score"])
                tps.append(0)
    return average_precision(scores, tps, npos)


def landmark_errors(results, landmarks):
    """Mean point error over inter-ocular distance for each labelled-landmark face matched by a detection."""
    errs = []
    for (gt_boxes, faces), (lms, ok) in zip(results, landmarks):
        if not faces or not ok.any():
            continue
        ious = box_iou(gt_boxes, np.array([f["box"] for f in faces]))
        for g in np.nonzero(ok)[0]:
            j = ious[g].argmax()
            if ious[g, j] < 0.5:
                continue
            pts = lms[g].reshape(5, 2)
            iod = np.linalg.norm(pts[0] - pts[1])
            errs.append(float(np.linalg.norm(faces[j]["points"] - pts, axis=1).mean() / max(iod, 1e-6)))
    return errs


def shown(faces, width):
    """The faces the plugin shows at its defaults in a picture `width` pixels wide: Strict_Faces on, so a
    plausible face at 0.45 on the two-decimal score, or at 0.3 when narrower than 0.04 of the picture."""
    def threshold(f):
        return SMALL_FACE_CONFIDENCE if f["box"][2] - f["box"][0] < SMALL_FACE_WIDTH * width else MIN_CONFIDENCE
    return [f for f in faces if f["box"][2] - f["box"][0] <= MAX_BOX_SIZE * width
            and int(f["score"] * 100) / 100 >= threshold(f) and plausible(f)]


def small_picture_frame(img, side):
    """The picture shrunk to a long side of `side` pixels, centred on a plain dark-grey frame."""
    fw, fh = SMALL_PICTURE_FRAME
    h, w = img.shape[:2]
    k = side / max(h, w)
    pic = cv2.resize(img, (max(round(w * k), 1), max(round(h * k), 1)), interpolation=cv2.INTER_AREA)
    frame = np.full((fh, fw, 3), 96, np.uint8)
    y0, x0 = (fh - pic.shape[0]) // 2, (fw - pic.shape[1]) // 2
    frame[y0:y0 + pic.shape[0], x0:x0 + pic.shape[1]] = pic
    return frame


def picture_false_faces(net, img):
    """(detections at a 0.45 score, those the plugin shows at its defaults, those it shows with the picture
    mixed in small, summed over the sizes) on one face-free picture."""
    faces = detect_image(net, img)
    scored = sum(f["score"] >= MIN_CONFIDENCE for f in faces)
    small = sum(len(shown(detect_image(net, small_picture_frame(img, side)), SMALL_PICTURE_FRAME[0]))
                for side in SMALL_PICTURE_SIDES)
    return scored, len(shown(faces, img.shape[1])), small


def false_faces(net, items):
    """Per face-free picture: detections at a 0.45 score, those the plugin would show at its defaults, the
    share of pictures with any at 0.45, and the faces the plugin would show at its defaults with the
    picture mixed in small (per picture and size)."""
    net.eval()
    scored, plugin, fired, small = 0, 0, 0, 0
    for path, _ in items:
        a, b, c = picture_false_faces(net, cv2.imread(path, cv2.IMREAD_COLOR))
        scored, plugin, fired, small = scored + a, plugin + b, fired + int(a > 0), small + c
    n = max(len(items), 1)
    return {"false_faces_per_image": scored / n, "false_faces_plugin_defaults": plugin / n,
            "share_fired": fired / n, "false_faces_small": small / (n * len(SMALL_PICTURE_SIDES))}


def pictures_with_false_faces(net, items):
    """The face-free pictures on which the plugin at its defaults would show a face, as they are or mixed
    in small."""
    net.eval()
    return [path for path, _ in items if sum(picture_false_faces(net, cv2.imread(path, cv2.IMREAD_COLOR))[1:])]


def evaluate(net, items, landmark_source=lambda path: True):
    """Report of a labelled set; landmark error only over pictures for which landmark_source(path) holds."""
    net.eval()
    results, landmarks = [], []
    false_pos, single_ok, single_total, large_once, large_total = 0, 0, 0, 0, 0
    for path, rows in items:
        img = cv2.imread(path, cv2.IMREAD_COLOR)
        boxes, lms, lm_valid, positive = split_faces(rows)
        faces = detect_image(net, img)
        results.append((boxes, faces))
        big = (lm_valid & (boxes[:, 3] - boxes[:, 1] >= 32)) & landmark_source(path)
        landmarks.append((lms, big))
        shown_faces = shown(faces, img.shape[1])
        if shown_faces:
            ious = (box_iou(np.array([f["box"] for f in shown_faces]), boxes) if len(boxes)
                    else np.zeros((len(shown_faces), 0)))
            false_pos += int(((ious.max(1) if ious.shape[1] else np.zeros(len(shown_faces))) < 0.5).sum())
        heights = boxes[:, 3] - boxes[:, 1]
        if len(boxes) == 1 and heights[0] >= 64:
            single_total += 1
            single_ok += int(len(shown_faces) == 1)
        for g in np.nonzero(heights >= 64)[0]:
            large_total += 1
            hits = (box_iou(np.array([f["box"] for f in shown_faces]).reshape(-1, 4), boxes[g:g + 1])[:, 0]
                    if shown_faces else [])
            large_once += int(np.sum(np.asarray(hits) >= 0.3) == 1)
    errs = landmark_errors(results, landmarks)
    report = {name: band_ap(results, lo, hi) for name, (lo, hi) in BANDS.items()}
    report["landmark_nme_median"] = float(np.median(errs)) if errs else float("nan")
    report["landmark_faces"] = len(errs)
    report["fp_per_image"] = false_pos / max(len(items), 1)
    # pictures whose only labelled face is >= 64 px: exactly one face shown
    report["single_face_ok"] = f"{single_ok}/{single_total}"
    # faces >= 64 px shown exactly once (no duplicate, not missed)
    report["large_faces_once"] = f"{large_once}/{large_total}"
    return report


def teacher_labelled(path):
    """The WIDER pictures carry another labelling convention's landmarks; the rest come from the teacher."""
    return f"{os.sep}wider{os.sep}" not in path


def dev_sets(recipe):
    """(labelled dev pictures, face-free dev pictures) of a recipe."""
    faces_root, neg_root = paths.data(recipe["faces"]), paths.data(recipe["negatives"])
    _, dev = split_items(read_labels(faces_root), faces_root, os.path.join(paths.TRAINING, recipe["dev_split"]))
    neg_dev = read_list(neg_root, os.path.join(paths.TRAINING, recipe["negatives_dev_split"]))
    return dev, neg_dev


def dev_report(net, recipe):
    """What chooses checkpoints: the dev split's faces (teacher landmarks) and face-free dev pictures."""
    dev, neg_dev = dev_sets(recipe)
    report = evaluate(net, dev, teacher_labelled)
    report.update(false_faces(net, neg_dev))
    return report


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--weights", default=paths.repo("detector", "weights", "face_detector.bin"))
    ap.add_argument("--split", choices=("dev", "val"), default="dev",
                    help="dev: the held-out training pictures and face-free pictures that choose weights; "
                         "val: faces-val, read only to report adopted weights")
    ap.add_argument("--recipe", default=os.path.join(paths.TRAINING, "recipe.json"))
    ap.add_argument("--threads", type=int, default=1)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)
    net = TarnNet()
    load_layers(net, weightfile.read(args.weights))
    if args.split == "dev":
        with open(args.recipe) as f:
            report = dev_report(net, json.load(f))
    else:
        report = evaluate(net, read_labels(paths.data("faces-val")))
    print(json.dumps(report, indent=1))


if __name__ == "__main__":
    main()
