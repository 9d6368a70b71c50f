"""Checks of the training pipeline that the C++ detector depends on.

    cd training && /usr/bin/python3 -m unittest test_training
"""
import json
import os
import struct
import tempfile
import unittest
import unittest.mock

import cv2
import numpy as np
import torch

import data
import decode
import export
import weightfile
from loss import cell_priors, decode_boxes
from model import STRIDES, TarnNet, export_layers, pad_to_32


def random_trained_net(seed=0):
    """A network with non-trivial BatchNorm statistics, so that folding is exercised."""
    torch.manual_seed(seed)
    net = TarnNet()
    for m in net.modules():
        if isinstance(m, torch.nn.BatchNorm2d):
            m.running_mean.uniform_(-1, 1)
            m.running_var.uniform_(0.5, 2)
            m.weight.data.uniform_(0.5, 1.5)
            m.bias.data.uniform_(-0.5, 0.5)
    for m in net.modules():
        if isinstance(m, torch.nn.Conv2d):
            m.bias.data.uniform_(-0.2, 0.2)
    return net.eval()


def table_forward(layers, img):
    """The detector's forward pass written from its table semantics in numpy (float64), not with torch."""
    h, w = img.shape[:2]
    hp, wp = ((h - 1) // 32) * 32 + 32, ((w - 1) // 32) * 32 + 32
    padded = np.zeros((hp + 2, wp + 2, 3))
    padded[1:h + 1, 1:w + 1] = img
    x = np.zeros((hp // 2, wp // 2, 32))
    for ky in range(3):
        for kx in range(3):
            x[:, :, ky * 9 + kx * 3:ky * 9 + kx * 3 + 3] = padded[ky:ky + hp:2, kx:kx + wp:2]
    L = [(wt.double().numpy(), b.double().numpy()) for wt, b in layers]

    def conv(x, i, relu):
        wt, b = L[i]
        if wt.size == b.size * x.shape[2]:  # pointwise: f * in + c
            y = x @ wt.reshape(b.size, x.shape[2]).T + b
        else:  # depthwise: t * channels + c, t = 3 * (dy + 1) + (dx + 1)
            p = np.pad(x, ((1, 1), (1, 1), (0, 0)))
            y = np.zeros_like(x) + b
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    t = 3 * (dy + 1) + (dx + 1)
                    y += p[1 + dy:1 + dy + x.shape[0], 1 + dx:1 + dx + x.shape[1]] * wt.reshape(9, -1)[t]
        return np.maximum(y, 0) if relu else y

    def pair(x, i, relu=True):
        return conv(conv(x, i, False), i + 1, relu)

    def pool(x):
        return x.reshape(x.shape[0] // 2, 2, x.shape[1] // 2, 2, -1).max((1, 3))

    def up(x):
        return x.repeat(2, 0).repeat(2, 1)

    x = pair(conv(x, 0, True), 1)
    x = pool(x)
    x = pair(pair(x, 3), 5)
    x = pair(pair(x, 7), 9)
    f8 = pair(pair(pool(x), 11), 13)
    f16 = pair(pair(pool(f8), 15), 17)
    f32 = pair(pair(pool(f16), 19), 21)
    n32 = pair(f32, 27)
    n16 = pair(up(n32) + f16, 25)
    n8 = pair(up(n16) + f8, 23)
    heads = {}
    for j, name in enumerate(("cls", "bbox", "obj", "kps")):
        heads[name] = [pair(n, 29 + 6 * j + 2 * i, False) for i, n in enumerate((n8, n16, n32))]
    return heads


class ExportTest(unittest.TestCase):
    def test_exported_table_runs_like_trained_network(self):
        # Folding, weight order, patch channel order and padding must all agree with the detector's
        # arithmetic; image 1 (33 x 70) pads to 64 x 96 and so exercises the right and bottom padding.
        net = random_trained_net()
        layers = export_layers(net)
        img = export.fixture_image(1)
        ref = table_forward(layers, img)
        with torch.no_grad():
            out = net(pad_to_32(torch.from_numpy(img).permute(2, 0, 1).float()[None]))
        for name in ref:
            for i in range(3):
                got = out[name][i][0].permute(1, 2, 0).numpy()
                self.assertEqual(got.shape, ref[name][i].shape)
                scale = np.abs(ref[name][i]).max()
                self.assertLess(np.abs(got - ref[name][i]).max(), 1e-4 * scale, (name, i))

    def test_weight_file_round_trip_and_rejection(self):
        layers = export_layers(random_trained_net())
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "w.bin")
            weightfile.write(path, layers)
            self.assertEqual(os.path.getsize(path), 214020)
            for (w0, b0), (w1, b1) in zip(layers, weightfile.read(path)):
                self.assertTrue(torch.equal(w0, w1) and torch.equal(b0, b1))
            with open(path, "rb") as f:
                raw = bytearray(f.read())
            bad_header = raw.copy()
            struct.pack_into("<I", bad_header, 12 + 24 * 30 + 16, 1)  # depthwise 1x1 entry claiming 1 weight
            for bad in (bad_header, raw[:-4], raw + b"\0\0\0\0", b"TVFX" + raw[4:]):
                with open(path, "wb") as f:
                    f.write(bad)
                with self.assertRaises(ValueError):
                    weightfile.read(path)
        layers[0][0].reshape(16, 32)[3, 30] = 1.0
        with self.assertRaises(ValueError):
            weightfile.check_layers(layers)

    def test_training_resumes_from_weight_file(self):
        # Loading exported weights and calibrating the BatchNorms must give back the exported function, in
        # training mode on the calibration batch and in evaluation mode, and export the same table again.
        from model import load_layers
        from train import calibrate_batchnorm
        layers = export_layers(random_trained_net())
        net = TarnNet()
        load_layers(net, layers)
        images = torch.rand(4, 3, 64, 96) * 255
        calibrate_batchnorm(net, images)
        plain = export.plain_network(layers)
        for (w0, b0), (w1, b1) in zip(layers, export_layers(net)):
            torch.testing.assert_close(w1, w0, rtol=1e-4, atol=1e-5)
            torch.testing.assert_close(b1, b0, rtol=1e-4, atol=1e-4)
        with torch.no_grad():
            want = plain(images)["bbox"][0]
            for mode in (False, True):
                net.train(mode)
                self.assertLess((net(images)["bbox"][0] - want).abs().max(), 1e-3 * want.abs().max())

    def test_fixture_layout(self):
        layers = export_layers(random_trained_net())
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "f.bin")
            export.write_fixture(path, layers)
            with open(path, "rb") as f:
                raw = f.read()
        self.assertEqual(raw[:4], b"TVPF")
        self.assertEqual(struct.unpack_from("<II", raw, 4), (1, 3))
        off = 12
        ref = table_forward(layers, export.fixture_image(2))
        for k, (w, h) in enumerate(export.FIXTURE_SIZES):
            self.assertEqual(struct.unpack_from("<II", raw, off), (w, h))
            off += 8
            for i, s in enumerate(STRIDES):
                for name, ch in zip(("cls", "obj", "bbox", "kps"), (1, 1, 4, 10)):
                    rows, cols, chans = struct.unpack_from("<III", raw, off)
                    self.assertEqual((rows, cols, chans), ((h + 31) // 32 * 32 // s, (w + 31) // 32 * 32 // s, ch))
                    vals = np.frombuffer(raw, "<f4", rows * cols * chans, off + 12).reshape(rows, cols, chans)
                    if k == 2:
                        np.testing.assert_allclose(vals, ref[name][i], rtol=1e-5, atol=1e-5)
                    off += 12 + 4 * rows * cols * chans
        self.assertEqual(off, len(raw))

    def test_fixture_image_formula(self):
        img = export.fixture_image(1)
        self.assertEqual(img.shape, (70, 33, 3))
        x, y, c, k = 5, 9, 2, 1
        self.assertEqual(img[y, x, c], (x * 9 + y * 14 + c * 29 + ((x * y) % 18) * 5) % 256)


class DecodeTest(unittest.TestCase):
    def heads(self, size=64):
        """All-background heads for a size x size padded image."""
        return {name: [np.full((size // s, size // s, ch), -20.0 if name in ("cls", "obj") else 0.0, np.float32)
                       for s in STRIDES]
                for name, ch in (("cls", 1), ("obj", 1), ("bbox", 4), ("kps", 10))}

    def test_prior_is_cell_corner_and_training_decode_agrees(self):
        h = self.heads()
        h["cls"][1][2, 3] = h["obj"][1][2, 3] = 5.0
        h["bbox"][1][2, 3] = [0.5, 0.25, np.log(2.0), 0.0]
        h["kps"][1][2, 3] = np.arange(10) * 0.1
        faces = decode.detect(h)
        self.assertEqual(len(faces), 1)
        f = faces[0]
        # stride 16, row 2, col 3: prior (48, 32); centre (56, 36); size 32 x 16
        self.assertEqual((f["x"], f["y"], f["w"], f["h"]), (40, 28, 32, 16))
        self.assertEqual(f["landmarks"][:4], [48, 33, 51, 36])
        out = {name: [torch.from_numpy(a).permute(2, 0, 1)[None] for a in h[name]] for name in h}
        px, py, st = cell_priors(out)
        d = torch.cat([t.permute(0, 2, 3, 1).reshape(1, -1, 4) for t in out["bbox"]], 1)
        ours = decode_boxes(d, px, py, st)[0]
        _, boxes, _ = decode.decode_heads(h)
        np.testing.assert_allclose(ours.numpy(), boxes, rtol=1e-6, atol=1e-4)

    def test_threshold_and_suppression_boundaries(self):
        boxes = np.array([[0, 0, 10, 10], [0, 0, 10, 10], [0, 0, 10, 9], [0, 2.9, 10, 12.9], [50, 50, 60, 60]],
                         np.float32)
        scores = np.array([0.9, 0.1999, 0.8, 0.2, 0.7], np.float32)
        faces = decode.detection_output(scores, boxes, np.zeros((5, 10), np.float32))
        # box 2 overlaps box 0 by 0.9 (dropped); box 3 overlaps it by 7.1/12.9 > 0.45 (dropped);
        # box 1 is under the threshold; box 4 is apart.
        self.assertEqual([f["score"] for f in faces], [scores[0], scores[4]])
        kept = decode.detection_output(np.array([0.9, 0.8], np.float32),
                                       np.array([[0, 0, 10, 10], [0, 0, 10, 4.5]], np.float32),
                                       np.zeros((2, 10), np.float32))
        self.assertEqual(len(kept), 2)  # overlap exactly 0.45 keeps both
        neg = decode.detection_output(np.array([0.5], np.float32), np.array([[-3.7, -1.2, 5.1, 8.0]], np.float32),
                                      np.array([[-0.5] * 10], np.float32))
        self.assertEqual((neg[0]["x"], neg[0]["y"], neg[0]["w"], neg[0]["h"]), (-3, -1, 8, 9))
        self.assertEqual(neg[0]["landmarks"], [0] * 10)


class DataTest(unittest.TestCase):
    def test_flip_keeps_landmark_roles(self):
        img = np.zeros((100, 100, 3), np.uint8)
        row = [30, 20, 40, 50, 40, 35, 0, 60, 35, 0, 50, 48, 0, 42, 58, 0, 58, 58, 0, 1.0]
        seen = set()
        for seed in range(40):
            rng = np.random.default_rng(seed)
            _, boxes, lms, ok, _ = data.augment(img, np.array([row], np.float32), 128, rng)
            if len(boxes) != 1:
                continue
            p = lms[0].reshape(5, 2)
            self.assertLess(p[0, 0], p[1, 0])  # eye 1 stays the image-left eye
            self.assertLess(p[3, 0], p[4, 0])  # mouth corner 4 stays image-left
            self.assertTrue(boxes[0, 0] < p[2, 0] < boxes[0, 2])
            seen.add(bool(p[2, 0] > (boxes[0, 0] + boxes[0, 2]) / 2))  # nose right of centre only when flipped
        self.assertEqual(seen, {False, True})

    def test_assignment(self):
        # A 20 px face centred in stride-8 cell (5, 5): that cell is positive and its target offset is 0.5.
        owner, neg = data.assign(128, np.array([[34, 34, 54, 54]], np.float32), np.zeros((0, 4), np.float32))
        px, py, st = data.grid(128)
        cell = np.nonzero((st == 8) & (px == 40) & (py == 40))[0][0]
        self.assertEqual(owner[cell], 0)
        self.assertAlmostEqual((44 - px[cell]) / 8, 0.5)
        self.assertTrue(np.all(st[owner >= 0] == 8))
        # Nearer and larger faces: each cell belongs to the smaller face; ignore boxes leave cells out of both.
        boxes = np.array([[0, 0, 100, 100], [40, 40, 90, 90]], np.float32)
        ignore = np.array([[0, 100, 20, 120]], np.float32)
        owner, neg = data.assign(128, boxes, ignore)
        cx, cy = px + st / 2, py + st / 2
        both = owner >= 0
        self.assertTrue(set(owner[both]) == {0, 1})
        self.assertFalse(np.any(neg & both))
        in_ignore = (cx >= 0) & (cx <= 20) & (cy >= 100) & (cy <= 120)
        self.assertTrue(in_ignore.any() and not np.any(neg[in_ignore]))


class RecipeTest(unittest.TestCase):
    def test_resume_refuses_another_recipe(self):
        # A checkpoint carries its recipe; resuming with different settings stops before any training.
        import train
        with open(os.path.join(os.path.dirname(__file__), "recipe.json")) as f:
            recipe = json.load(f)
        with tempfile.TemporaryDirectory() as out:
            other = dict(recipe, lr=recipe["lr"] * 2, sizes=[160])
            torch.save({"recipe": other, "step": 5}, os.path.join(out, "last.pt"))
            argv = ["train.py", "--out", out]
            with unittest.mock.patch("sys.argv", argv), self.assertRaises(SystemExit) as stop:
                train.main()
            self.assertIn("lr, sizes", str(stop.exception))
            torch.save({"step": 5}, os.path.join(out, "last.pt"))
            with unittest.mock.patch("sys.argv", argv), self.assertRaises(SystemExit):
                train.main()

    def test_a_finished_run_resumed_from_a_state_folder_brings_its_best_state(self):
        # A committed finished run trains nothing more, yet leaves its best state in the run folder to
        # export.
        import train
        with open(os.path.join(os.path.dirname(__file__), "recipe.json")) as f:
            recipe = json.load(f)
        with tempfile.TemporaryDirectory() as folder:
            state, out = os.path.join(folder, "state"), os.path.join(folder, "run")
            os.makedirs(state)
            torch.save({"recipe": recipe, "step": recipe["steps"]}, os.path.join(state, "last.pt"))
            torch.save({"step": 7}, os.path.join(state, "best.pt"))
            train.train(os.path.join(os.path.dirname(__file__), "recipe.json"), out, state, 1)
            self.assertEqual(torch.load(os.path.join(out, "best.pt"))["step"], 7)
            self.assertFalse(os.path.exists(os.path.join(out, "last.pt")))

    def test_batches_depend_only_on_seed_and_step(self):
        # Resuming at step n draws the batches the uninterrupted run drew from step n on; negatives come
        # from their own pool at about the recipe's share.
        whole = data.SizeBatches([1.0] * 50, 8, [192, 224], 3, negative_weights=[1.0] * 10, negative_share=0.25)
        resumed = data.SizeBatches([1.0] * 50, 8, [192, 224], 3, start=4, negative_weights=[1.0] * 10,
                                   negative_share=0.25)
        a = [b for _, b in zip(range(40), iter(whole))]
        b = [b for _, b in zip(range(36), iter(resumed))]
        self.assertEqual(a[4:], b)
        negatives = sum(i >= 50 for batch in a for i, _, _ in batch) / (40 * 8)
        self.assertGreater(negatives, 0.15)
        self.assertLess(negatives, 0.35)

    def test_plugin_shrink_keeps_labels_in_place(self):
        # A bright square drawn where its label says stays under its label after the HD-frame shrink path.
        img = np.zeros((400, 400, 3), np.uint8)
        img[150:250, 180:280] = 255
        rows = np.zeros((1, 20), np.float32)
        rows[0, :4] = (180, 150, 100, 100)
        rows[0, 19] = -1.0
        for seed in range(6):
            out, boxes, *_ = data.augment(img, rows, 192, np.random.default_rng(seed), 1.0, (3.0,))
            if not len(boxes):
                continue
            x1, y1, x2, y2 = (int(round(v)) for v in boxes[0])
            inside = out[max(y1 + 2, 0):y2 - 2, max(x1 + 2, 0):x2 - 2].astype(float).mean()
            self.assertGreater(inside, 120)

    def test_crops_beyond_the_picture_hold_all_of_it(self):
        # Crops not anchored on a face, drawn 2-4 times the long side: the whole face-free picture sits
        # inside, shrunk to a quarter to a half of the crop.
        for seed in range(20):
            rng = np.random.default_rng(seed)
            k, x0, y0 = data.choose_crop((120, 200, 3), np.zeros((0, 4), np.float32), np.zeros(0, bool), 256,
                                         rng, (2.0, 4.0))
            side = 256 / k
            self.assertTrue(2.0 * 200 <= side <= 4.0 * 200)
            self.assertTrue(x0 <= 0 and x0 + side >= 200 and y0 <= 0 and y0 + side >= 120)

    def test_a_second_recipe_starts_from_the_best_state_of_its_base(self):
        # With the base run finished, the second recipe's run starts from the base's best state, not its
        # last one, and validates it first: that state is the run's best until a later one scores higher.
        import train
        with tempfile.TemporaryDirectory() as folder:
            recipes = os.path.join(folder, "recipes")
            os.makedirs(recipes)
            with open(os.path.join(os.path.dirname(__file__), "recipe.json")) as f:
                recipe = json.load(f)
            base = dict(recipe, base=None, steps=10, mine_hard=False)
            second = dict(recipe, base="base.json", steps=0, mine_hard=False)
            for name, r in (("base.json", base), ("second.json", second)):
                with open(os.path.join(recipes, name), "w") as f:
                    json.dump(r, f)
            out = os.path.join(folder, "run")
            os.makedirs(os.path.join(out, "base"))
            best_net = random_trained_net(1)
            torch.save({"recipe": base, "step": 10}, os.path.join(out, "base", "last.pt"))
            torch.save({"ema": best_net.state_dict(), "step": 8}, os.path.join(out, "base", "best.pt"))
            report = {">=32": 0.9, "16-32": 0.7, "landmark_nme_median": 0.1, "false_faces_per_image": 0.1,
                      "false_faces_plugin_defaults": 0.1, "false_faces_small": 0.1}
            with unittest.mock.patch.object(train, "dev_report", lambda net, recipe: report):
                train.train(os.path.join(recipes, "second.json"), out, None, 1)
            kept = torch.load(os.path.join(out, "best.pt"))
            self.assertEqual(kept["step"], 0)
            for name, value in best_net.state_dict().items():
                self.assertTrue(torch.equal(kept["ema"][name], value), name)
            with open(os.path.join(out, "train.log")) as f:
                self.assertIn("base run's best state (step 8)", f.read())

    def test_mined_hard_negatives_are_found_once_and_kept_with_the_run(self):
        # The pictures the base state shows faces on become the hard ones; a run resumed elsewhere takes
        # the kept list instead of mining again.
        import evaluate
        import train
        with open(os.path.join(os.path.dirname(__file__), "recipe.json")) as f:
            recipe = json.load(f)
        with tempfile.TemporaryDirectory() as folder:
            neg_root = os.path.join(folder, "negatives")
            os.makedirs(neg_root)
            names = ["a.png", "b.png", "c.png"]
            for i, name in enumerate(names):
                cv2.imwrite(os.path.join(neg_root, name), np.full((40, 60, 3), 10 * i, np.uint8))
            with open(os.path.join(neg_root, "list.txt"), "w") as f:
                f.write("\n".join(names) + "\n")
            with open(os.path.join(folder, "held.txt"), "w") as f:
                f.write("c.png\n")
            recipe = dict(recipe, negatives="negatives", negatives_dev_split=os.path.join(folder, "held.txt"))
            first, second = os.path.join(folder, "first"), os.path.join(folder, "second")
            os.makedirs(os.path.join(first, "base"))
            os.makedirs(second)
            torch.save({"ema": random_trained_net().state_dict()}, os.path.join(first, "base", "best.pt"))
            seen = []

            def fires_on_b(net, img):
                seen.append(1)
                return (0, 0, 2) if img[0, 0, 0] == 10 else (0, 0, 0)
            log = unittest.mock.Mock()
            with unittest.mock.patch.object(train.paths, "data", lambda name: os.path.join(folder, name)), \
                    unittest.mock.patch.object(evaluate, "picture_false_faces", fires_on_b):
                hard = train.mined_hard_negatives(recipe, first, None, log)
                self.assertEqual(hard, {os.path.join(neg_root, "b.png")})
                self.assertEqual(len(seen), 2)  # the dev picture is not mined
                self.assertEqual(train.mined_hard_negatives(recipe, second, first, log), hard)
                self.assertEqual(len(seen), 2)
                self.assertTrue(os.path.exists(os.path.join(second, "mined-hard.txt")))


class PluginDefaultsTest(unittest.TestCase):
    def test_faces_the_plugin_shows(self):
        # Strict_Faces: 0.45, or 0.3 below 0.04 of the picture's width; wider than 0.6 of it, never;
        # scores compare on two decimals; implausible landmarks, never.
        import evaluate

        def face(x, w, score, landmarks=True):
            h = w * 1.25
            points = [0.3 * w, 0.4 * h, 0.7 * w, 0.4 * h, 0.5 * w, 0.6 * h, 0.35 * w, 0.8 * h, 0.65 * w, 0.8 * h]
            if not landmarks:
                points[5] = 0.1 * h  # nose above the eyes
            return {"box": np.array([x, 0, x + w, h]), "w": w, "h": h, "score": score,
                    "landmarks": [p + (x if i % 2 == 0 else 0) for i, p in enumerate(points)]}
        cases = [  # box width (of 1000), score, shown
            (30, 0.30, True), (30, 0.299, False), (39, 0.31, True), (40, 0.31, False), (40, 0.45, True),
            (40, 0.4499, False), (600, 0.9, True), (601, 0.9, False)]
        for width, score, expected in cases:
            with self.subTest(width=width, score=score):
                self.assertEqual(len(evaluate.shown([face(10, width, score)], 1000)), int(expected))
        self.assertEqual(evaluate.shown([face(10, 100, 0.9, landmarks=False)], 1000), [])

    def test_small_picture_frame(self):
        # The whole picture, shrunk to the long side asked for and centred; the rest of the frame plain
        # (shapes are rows x columns, expected sizes width x height).
        import evaluate
        for shape, side, expected in (((300, 200), 64, (43, 64)), ((200, 300), 96, (96, 64))):
            with self.subTest(shape=shape, side=side):
                frame = evaluate.small_picture_frame(np.full(shape + (3,), 250, np.uint8), side)
                self.assertEqual(frame.shape, (360, 640, 3))
                ys, xs = np.nonzero(frame[..., 0] == 250)
                self.assertEqual((xs.max() - xs.min() + 1, ys.max() - ys.min() + 1), expected)
                self.assertLessEqual(abs(xs.min() + xs.max() + 1 - 640), 1)
                self.assertLessEqual(abs(ys.min() + ys.max() + 1 - 360), 1)
                self.assertEqual(int((frame[..., 0] != 250).sum()), 640 * 360 - expected[0] * expected[1])


if __name__ == "__main__":
    unittest.main()
