"""Exports trained weights to the detector's weight file and writes the C++ parity fixture from them.

    /usr/bin/python3 training/export.py --checkpoint training/run/best.pt

The fixture holds the raw head outputs of three formula-made images, computed in double precision from
the exported float32 values, so the C++ network can be checked without PyTorch.
"""
import argparse
import os
import struct

import numpy as np
import torch

import paths
import weightfile
from model import TarnNet, export_layers, load_layers, pad_to_32, strip_batchnorm

FIXTURE_SIZES = ((64, 48), (33, 70), (96, 96))
# Within a stride the fixture stores the heads in this order.
FIXTURE_HEADS = ("cls", "obj", "bbox", "kps")


def fixture_image(k):
    """Image k of the parity fixture: H x W x 3 bytes (blue, green, red), made by formula."""
    w, h = FIXTURE_SIZES[k]
    y, x, c = np.meshgrid(np.arange(h), np.arange(w), np.arange(3), indexing="ij")
    v = (x * (7 + 2 * k) + y * (13 + k) + c * 29 + ((x * y) % (17 + k)) * 5) % 256
    return v.astype(np.uint8)


def plain_network(layers):
    """A network computing exactly the table's arithmetic from the given (weights, biases) entries."""
    net = TarnNet()
    load_layers(net, layers)
    return strip_batchnorm(net).eval()


def write_fixture(path, layers):
    net = plain_network(layers).double()
    with open(path, "wb") as f:
        f.write(b"TVPF" + struct.pack("<II", 1, len(FIXTURE_SIZES)))
        for k, (w, h) in enumerate(FIXTURE_SIZES):
            x = torch.from_numpy(fixture_image(k)).permute(2, 0, 1).double()[None]
            with torch.no_grad():
                out = net(pad_to_32(x))
            f.write(struct.pack("<II", w, h))
            for i in range(3):
                for name in FIXTURE_HEADS:
                    t = out[name][i][0].permute(1, 2, 0).contiguous().numpy()
                    f.write(struct.pack("<III", *t.shape))
                    f.write(t.astype("<f4").tobytes())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--checkpoint", default=os.path.join(paths.RUNS, "best.pt"))
    ap.add_argument("--weights", default=paths.repo("detector", "weights", "face_detector.bin"))
    ap.add_argument("--fixture", default=paths.repo("tests", "fixtures", "detector_parity.bin"))
    args = ap.parse_args()
    net = TarnNet()
    net.load_state_dict(torch.load(args.checkpoint)["ema"])
    layers = export_layers(net.eval())
    weightfile.write(args.weights, layers)
    # Re-read what was written so the fixture comes from exactly the stored float32 values.
    write_fixture(args.fixture, weightfile.read(args.weights))
    print(f"wrote {args.weights} and {args.fixture}")


if __name__ == "__main__":
    main()
