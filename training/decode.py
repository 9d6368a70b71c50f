"""Turns raw head outputs into faces exactly as the C++ detector does (float32 throughout)."""
import numpy as np

from model import HEAD_ORDER, STRIDES

SCORE_THRESHOLD = 0.2
OVERLAP_THRESHOLD = 0.45
CANDIDATE_LIMIT = 1000
RESULT_LIMIT = 512
SIGMOID_CLAMP = np.float32(88.37625885009766)


def sigmoid(v):
    v = np.clip(v.astype(np.float32), -SIGMOID_CLAMP, SIGMOID_CLAMP).astype(np.float64)
    return (1.0 / (1.0 + np.exp(-v))).astype(np.float32)


def priors(rows, cols, stride):
    """x = column * stride, y = row * stride: the cell's upper-left corner, no half-cell offset."""
    ys, xs = np.mgrid[0:rows, 0:cols].astype(np.float32)
    return xs * np.float32(stride), ys * np.float32(stride)


def decode_heads(heads):
    """heads: {name: [rows x cols x channels float32 array per stride 8, 16, 32]}.

    Returns (scores N, boxes N x 4 as x1 y1 x2 y2, landmarks N x 10), cells in the detector's order.
    """
    scores, boxes, kps = [], [], []
    for i, s in enumerate(STRIDES):
        bbox = heads["bbox"][i].astype(np.float32)
        rows, cols = bbox.shape[:2]
        px, py = priors(rows, cols, s)
        s32 = np.float32(s)
        cx = bbox[..., 0] * s32 + px
        cy = bbox[..., 1] * s32 + py
        hw = np.exp(bbox[..., 2]).astype(np.float32) * s32 * np.float32(0.5)
        hh = np.exp(bbox[..., 3]).astype(np.float32) * s32 * np.float32(0.5)
        boxes.append(np.stack([cx - hw, cy - hh, cx + hw, cy + hh], -1).reshape(-1, 4))
        k = heads["kps"][i].astype(np.float32).reshape(rows, cols, 5, 2) * s32
        k[..., 0] += px[..., None]
        k[..., 1] += py[..., None]
        kps.append(k.reshape(-1, 10))
        cls = sigmoid(heads["cls"][i].reshape(-1))
        obj = sigmoid(heads["obj"][i].reshape(-1))
        scores.append(np.sqrt((cls * obj).astype(np.float32)).astype(np.float32))
    return np.concatenate(scores), np.concatenate(boxes), np.concatenate(kps)


def iou_many(a, kept):
    """Overlap of box a with each row of kept, with the detector's rules (no one-pixel additions)."""
    if len(kept) == 0:
        return np.zeros(0, np.float32)
    apart = (a[0] > kept[:, 2]) | (a[2] < kept[:, 0]) | (a[1] > kept[:, 3]) | (a[3] < kept[:, 1])
    w = np.minimum(a[2], kept[:, 2]) - np.maximum(a[0], kept[:, 0])
    h = np.minimum(a[3], kept[:, 3]) - np.maximum(a[1], kept[:, 1])
    inter = w * h
    area_a = (a[2] - a[0]) * (a[3] - a[1])
    area_k = (kept[:, 2] - kept[:, 0]) * (kept[:, 3] - kept[:, 1])
    with np.errstate(divide="ignore", invalid="ignore"):
        ratio = inter / (area_a + area_k - inter)
    return np.where(apart | (w <= 0) | (h <= 0), np.float32(0), ratio).astype(np.float32)


def detection_output(scores, boxes, kps):
    """Threshold, sort, cut, greedy suppression, cut; returns a list of faces (float scores, int32 fields)."""
    idx = np.nonzero(scores >= np.float32(SCORE_THRESHOLD))[0]
    idx = idx[np.argsort(-scores[idx], kind="stable")][:CANDIDATE_LIMIT]
    kept = []
    for p in idx:
        if not (iou_many(boxes[p], boxes[kept]) > np.float32(OVERLAP_THRESHOLD)).any():
            kept.append(p)
    faces = []
    for p in kept[:RESULT_LIMIT]:
        x1, y1, x2, y2 = boxes[p]
        faces.append({
            "score": float(scores[p]),
            "x": int(np.trunc(x1)), "y": int(np.trunc(y1)),
            "w": int(np.trunc(np.float32(x2 - x1))), "h": int(np.trunc(np.float32(y2 - y1))),
            "landmarks": [int(np.trunc(v)) for v in kps[p]],
        })
    return faces


def detect(heads):
    return detection_output(*decode_heads(heads))


def heads_to_numpy(out, index=0):
    """Network output dict (N x C x H x W tensors) -> the rows x cols x channels arrays of one image."""
    return {name: [t[index].detach().permute(1, 2, 0).contiguous().numpy() for t in out[name]]
            for name in HEAD_ORDER}
