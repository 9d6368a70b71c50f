"""Label reading, augmentation and training targets for the face detector."""
import math
import os

import cv2
import numpy as np
import torch

from model import STRIDES

# Landmark points: image-left eye, image-right eye, nose, image-left mouth corner, image-right mouth corner.
FLIP_ORDER = (1, 0, 2, 4, 3)
MIN_FACE = 8.0           # smaller faces are neither positives nor background
MIN_VISIBLE = 0.6        # faces cut more than this by the crop become ignore regions
LEVEL_RANGES = ((0.0, 40.0), (28.0, 88.0), (64.0, math.inf))  # face size sqrt(w*h) handled per stride
CENTRE_RADIUS = 1.5      # positive cells lie within this many strides of the face centre
# The detector truncates its outputs toward zero: x, y and each landmark lose half a pixel on average,
# and w, h (truncated from the float differences) another half. Targets sit that far right and down
# so the truncated outputs land on the labels.
TRUNCATION_BOX = np.array([0.5, 0.5, 1.0, 1.0], np.float32)
TRUNCATION_POINT = 0.5


def read_labels(root):
    """[(image path, faces K x 20 float32)] from a labels.txt; columns as in the data set's README."""
    items = []
    with open(os.path.join(root, "labels.txt")) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            if line.startswith("#"):
                items.append((os.path.join(root, line[1:].strip()), []))
            else:
                items[-1][1].append([float(v) for v in line.split()])
    return [(p, np.array(rows, np.float32).reshape(-1, 20)) for p, rows in items]


def split_faces(rows):
    """(boxes x1 y1 x2 y2, landmarks K x 10, landmark-valid flags, positive flags) of label rows."""
    boxes = np.stack([rows[:, 0], rows[:, 1], rows[:, 0] + rows[:, 2], rows[:, 1] + rows[:, 3]], 1)
    lms = rows[:, 4:19].reshape(-1, 5, 3)[:, :, :2].reshape(-1, 10)
    lm_valid = rows[:, 19] == 1.0
    positive = rows[:, 19] != 0.0
    return boxes.astype(np.float32), lms.astype(np.float32), lm_valid, positive


def choose_crop(shape, boxes, positive, size, rng, crop_sides=None):
    """Scale k and upper-left corner (x0, y0) in source pixels of a square crop of side size / k.

    crop_sides (lo, hi): sides of the crops not anchored on a face, log-uniform in multiples of the long
    side; above 1 the whole picture sits small on a filled square, objects shrunk to the size of small
    faces. Without it, uniform in 0.3-1.1.
    """
    h, w = shape[:2]
    pos = np.nonzero(positive)[0]
    if len(pos) and rng.random() < 0.75:
        # Face-anchored: bring one face to a random size, log-uniform from tiny to most of the frame.
        b = boxes[rng.choice(pos)]
        fw, fh = max(b[2] - b[0], 1.0), max(b[3] - b[1], 1.0)
        target = math.exp(rng.uniform(math.log(10.0), math.log(0.8 * size)))
        k = min(target / fh, 4.0, 0.95 * size / fw)
        side = size / k
        cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        mx, my = min(fw / 2, side / 2), min(fh / 2, side / 2)
        x0 = cx - side + mx + rng.random() * max(side - 2 * mx, 0.0)
        y0 = cy - side + my + rng.random() * max(side - 2 * my, 0.0)
        return k, x0, y0
    if crop_sides is None:
        side = rng.uniform(0.3, 1.1) * max(h, w)
    else:
        side = math.exp(rng.uniform(math.log(crop_sides[0]), math.log(crop_sides[1]))) * max(h, w)
    x0 = rng.uniform(min(0.0, w - side), max(0.0, w - side))
    y0 = rng.uniform(min(0.0, h - side), max(0.0, h - side))
    return size / side, x0, y0


def read_list(root, list_file):
    """[(image path, no faces)] for the pictures a list file names relative to root."""
    with open(list_file) as f:
        return [(os.path.join(root, line.strip()), np.zeros((0, 20), np.float32)) for line in f if line.strip()]


def split_items(items, root, list_file):
    """(items not in the list, items in it): the list names pictures relative to root."""
    held = {p for p, _ in read_list(root, list_file)}
    return [it for it in items if it[0] not in held], [it for it in items if it[0] in held]


def crop_resize(img, k, x0, y0, size, fill):
    """The square crop as a size x size image; label coordinate X maps to (X - x0) * k."""
    rx = ry = 1.0
    if k < 1.0:
        # Area-average first so shrinking does not alias.
        nw, nh = max(1, round(img.shape[1] * k)), max(1, round(img.shape[0] * k))
        rx, ry = nw / img.shape[1], nh / img.shape[0]
        img = cv2.resize(img, (nw, nh), interpolation=cv2.INTER_AREA)
    # Pixel-edge coordinates X_dst = a * X + b become a * i + (0.5 * a + b - 0.5) on cv2's pixel indices.
    ax, ay = k / rx, k / ry
    m = np.array([[ax, 0, 0.5 * ax - k * x0 - 0.5], [0, ay, 0.5 * ay - k * y0 - 0.5]], np.float32)
    return cv2.warpAffine(img, m, (size, size), flags=cv2.INTER_LINEAR,
                          borderMode=cv2.BORDER_CONSTANT, borderValue=fill)


def photometric(img, rng):
    """Camera-like colour and quality changes on a uint8 BGR image."""
    x = img.astype(np.float32)
    if rng.random() < 0.8:
        x = x * rng.uniform(0.6, 1.4) + rng.uniform(-40, 40)
    if rng.random() < 0.5:
        gray = x.mean(axis=2, keepdims=True)
        x = gray + (x - gray) * (0.0 if rng.random() < 0.1 else rng.uniform(0.4, 1.6))
    if rng.random() < 0.15:
        x = 255.0 * (np.clip(x, 0, 255) / 255.0) ** rng.uniform(1.4, 3.0)
    if rng.random() < 0.15:
        x = cv2.GaussianBlur(x, (0, 0), rng.uniform(0.5, 1.5))
    if rng.random() < 0.2:
        x = x + rng.normal(0, rng.uniform(2, 10), x.shape).astype(np.float32)
    return np.clip(x + 0.5, 0, 255).astype(np.uint8)


def degrade(img, rng):
    """Resampling blur and JPEG blocking of web pictures that were shrunk, stretched and re-saved."""
    if rng.random() < 0.3:
        h, w = img.shape[:2]
        small = (max(1, round(w * rng.uniform(0.4, 0.9))), max(1, round(h * rng.uniform(0.4, 0.9))))
        img = cv2.resize(cv2.resize(img, small, interpolation=cv2.INTER_AREA), (w, h),
                         interpolation=cv2.INTER_LINEAR)
    if rng.random() < 0.3:
        ok, buf = cv2.imencode(".jpg", img, [cv2.IMWRITE_JPEG_QUALITY, int(rng.integers(30, 86))])
        if ok:
            img = cv2.imdecode(buf, cv2.IMREAD_COLOR)
    return img


def plugin_shrink(img, size):
    """The plugin's readback of a large frame: one bilinear tap at each output pixel's centre, no averaging."""
    return cv2.resize(img, (size, size), interpolation=cv2.INTER_LINEAR)


def augment(img, rows, size, rng, shrink_chance=0.0, shrink_ratios=(), crop_sides=None):
    """A size x size training image and its faces (boxes, landmarks, lm flags, positive flags, ignore flags).

    With shrink_chance the crop is first made shrink-ratio times larger, as an HD frame would show it, and
    brought to size by the plugin's readback filter instead of the area resize. crop_sides as for
    choose_crop.
    """
    boxes, lms, lm_valid, positive = split_faces(rows)
    k, x0, y0 = choose_crop(img.shape, boxes, positive, size, rng, crop_sides)
    fill = tuple(float(v) for v in (img.reshape(-1, 3).mean(0) if rng.random() < 0.5 else (0, 0, 0)))
    if len(shrink_ratios) and rng.random() < shrink_chance:
        big = int(round(size * float(rng.choice(shrink_ratios))))
        out = plugin_shrink(crop_resize(img, k * big / size, x0, y0, big, fill), size)
    else:
        out = crop_resize(img, k, x0, y0, size, fill)
    boxes = (boxes - np.array([x0, y0, x0, y0], np.float32)) * k
    lms = (lms - np.tile(np.array([x0, y0], np.float32), 5)) * k
    if rng.random() < 0.5:
        out = out[:, ::-1].copy()
        boxes = np.stack([size - boxes[:, 2], boxes[:, 1], size - boxes[:, 0], boxes[:, 3]], 1)
        pts = lms.reshape(-1, 5, 2)[:, list(FLIP_ORDER)].copy()
        pts[:, :, 0] = size - pts[:, :, 0]
        lms = pts.reshape(-1, 10)
    out = degrade(photometric(out, rng), rng)

    area = (boxes[:, 2] - boxes[:, 0]) * (boxes[:, 3] - boxes[:, 1])
    clipped = np.clip(boxes, 0, size)
    carea = np.clip(clipped[:, 2] - clipped[:, 0], 0, None) * np.clip(clipped[:, 3] - clipped[:, 1], 0, None)
    visible = carea / np.maximum(area, 1e-6)
    inside = carea > 0
    small = np.minimum(clipped[:, 2] - clipped[:, 0], clipped[:, 3] - clipped[:, 1]) < MIN_FACE * 0.75
    small |= (clipped[:, 3] - clipped[:, 1]) < MIN_FACE
    keep_pos = positive & inside & (visible >= MIN_VISIBLE) & ~small
    ignore = inside & ~keep_pos
    return out, clipped[keep_pos], lms[keep_pos], lm_valid[keep_pos], clipped[ignore]


def grid(size):
    """Cell priors (x, y upper-left corners), strides and centres of all cells, stride 8 cells first."""
    px, py, st = [], [], []
    for s in STRIDES:
        n = size // s
        ys, xs = np.mgrid[0:n, 0:n]
        px.append((xs * s).reshape(-1))
        py.append((ys * s).reshape(-1))
        st.append(np.full(n * n, s))
    px, py, st = (np.concatenate(a).astype(np.float32) for a in (px, py, st))
    return px, py, st


def assign(size, boxes, ignore_boxes):
    """Centre-based assignment: per cell, the index of its face (-1 none) and whether it is a negative.

    A face is handled by the strides whose size range holds sqrt(w*h); there, cells whose centre lies
    within min(1.5 strides, half the face) of the face centre are positive, and the cell holding the
    centre always is. A cell claimed by several faces takes the smallest. Cells whose centre lies in an
    ignore box are neither positive nor negative.
    """
    px, py, st = grid(size)
    ccx, ccy = px + st / 2, py + st / 2
    n = len(px)
    owner = np.full(n, -1, np.int64)
    if len(boxes):
        w = boxes[:, 2] - boxes[:, 0]
        h = boxes[:, 3] - boxes[:, 1]
        fcx, fcy = (boxes[:, 0] + boxes[:, 2]) / 2, (boxes[:, 1] + boxes[:, 3]) / 2
        sz = np.sqrt(w * h)
        best = np.full(n, np.inf, np.float32)
        for s, (lo, hi) in zip(STRIDES, LEVEL_RANGES):
            cells = np.nonzero(st == s)[0]
            faces = np.nonzero((sz >= lo) & (sz < hi))[0]
            if not len(faces):
                continue
            dx = np.abs(ccx[cells][None, :] - fcx[faces][:, None])
            dy = np.abs(ccy[cells][None, :] - fcy[faces][:, None])
            rx = np.minimum(CENTRE_RADIUS * s, w[faces] / 2)[:, None]
            ry = np.minimum(CENTRE_RADIUS * s, h[faces] / 2)[:, None]
            match = (dx <= rx) & (dy <= ry)
            match |= (dx <= s / 2) & (dy <= s / 2)  # the cell holding the centre
            cost = np.where(match, (w[faces] * h[faces])[:, None], np.inf)
            j = cost.argmin(0)
            c = cost[j, np.arange(len(cells))]
            better = c < best[cells]
            best[cells[better]] = c[better]
            owner[cells[better]] = faces[j[better]]
    negative = owner < 0
    for b in ignore_boxes:
        negative &= ~((ccx >= b[0]) & (ccx <= b[2]) & (ccy >= b[1]) & (ccy <= b[3]))
    return owner, negative


class FaceSet(torch.utils.data.Dataset):
    """Items are (index, size, seed) triples from `SizeBatches`; decoding happens per item."""

    def __init__(self, items, shrink_chance=0.0, shrink_ratios=(), crop_sides=None):
        self.items = items
        self.shrink_chance, self.shrink_ratios = shrink_chance, tuple(shrink_ratios)
        self.crop_sides = crop_sides

    def __len__(self):
        return len(self.items)

    def __getitem__(self, key):
        index, size, seed = key
        rng = np.random.default_rng(seed)
        path, rows = self.items[index]
        img = cv2.imread(path, cv2.IMREAD_COLOR)
        out, boxes, lms, lm_valid, ignore = augment(img, rows, size, rng, self.shrink_chance, self.shrink_ratios,
                                                   self.crop_sides)
        owner, negative = assign(size, boxes, ignore)
        n = len(owner)
        tbox = np.zeros((n, 4), np.float32)
        tlm = np.zeros((n, 10), np.float32)
        tlm_ok = np.zeros(n, bool)
        pos = owner >= 0
        tbox[pos] = boxes[owner[pos]] + TRUNCATION_BOX
        tlm[pos] = lms[owner[pos]] + TRUNCATION_POINT
        tlm_ok[pos] = lm_valid[owner[pos]]
        image = torch.from_numpy(out).permute(2, 0, 1).float()
        return (image, torch.from_numpy(pos), torch.from_numpy(negative), torch.from_numpy(tbox),
                torch.from_numpy(tlm), torch.from_numpy(tlm_ok))


class SizeBatches(torch.utils.data.Sampler):
    """Endless batches of (index, size, seed) from `start` on; one input size per batch.

    Items come from two pools drawn by weight: pictures with faces, and face-free pictures (indices after
    the faces) for `negative_share` of the slots on average. Batch n depends only on the seed and n, so a
    resumed run draws what the uninterrupted run would have drawn.
    """

    def __init__(self, weights, batch, sizes, seed, start=0, negative_weights=(), negative_share=0.0):
        self.p = np.asarray(weights, np.float64) / np.sum(weights)
        self.q = np.asarray(negative_weights, np.float64)
        self.q = self.q / self.q.sum() if len(self.q) else self.q
        self.share = negative_share if len(self.q) else 0.0
        self.batch, self.sizes, self.seed, self.start = batch, sizes, seed, start

    def __iter__(self):
        n = self.start
        while True:
            rng = np.random.default_rng([self.seed, n])
            size = int(rng.choice(self.sizes))
            faces = rng.choice(len(self.p), self.batch, p=self.p)
            negative = rng.random(self.batch) < self.share
            if negative.any():
                faces[negative] = len(self.p) + rng.choice(len(self.q), int(negative.sum()), p=self.q)
            yield [(int(i), size, int(rng.integers(1 << 62))) for i in faces]
            n += 1

    def __len__(self):
        return 1 << 30
