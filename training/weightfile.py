"""Reads and writes the detector's weight file (magic TVFW, version 1, 53 layer headers, then the values)."""
import struct

import numpy as np
import torch

from model import BIAS_TOTAL, LAYER_COUNT, WEIGHT_TOTAL, layer_table

MAGIC = b"TVFW"
VERSION = 1


def expected_headers():
    """(in, out, kind, relu, weight count, bias count) for each entry of the table."""
    headers = []
    for cin, cout, kind, relu in layer_table():
        wcount = cout * cin if kind == 1 else 9 * cin
        headers.append((cin, cout, kind, relu, wcount, cout))
    return headers


def check_layers(layers):
    """Raises ValueError unless the (weights, biases) list matches the table entry by entry."""
    headers = expected_headers()
    if len(layers) != LAYER_COUNT:
        raise ValueError(f"{len(layers)} layers, expected {LAYER_COUNT}")
    for i, ((w, b), h) in enumerate(zip(layers, headers)):
        if w.numel() != h[4] or b.numel() != h[5]:
            raise ValueError(f"layer {i}: {w.numel()} weights / {b.numel()} biases, expected {h[4]} / {h[5]}")
        if not (torch.isfinite(w).all() and torch.isfinite(b).all()):
            raise ValueError(f"layer {i}: non-finite values")
    # The padding channels 27-31 of the first layer must stay zero.
    if layers[0][0].reshape(16, 32)[:, 27:].abs().max() != 0:
        raise ValueError("layer 0: padding channels 27-31 are not zero")
    if sum(h[4] for h in headers) != WEIGHT_TOTAL or sum(h[5] for h in headers) != BIAS_TOTAL:
        raise ValueError("table totals differ from 51600 weights / 1584 biases")


def write(path, layers):
    check_layers(layers)
    with open(path, "wb") as f:
        f.write(MAGIC + struct.pack("<II", VERSION, LAYER_COUNT))
        for h in expected_headers():
            f.write(struct.pack("<6I", *h))
        for w, b in layers:
            f.write(w.numpy().astype("<f4").tobytes())
            f.write(b.numpy().astype("<f4").tobytes())


def read(path):
    """The 53 (weights, biases) float32 tensors of a weight file; ValueError on any header mismatch."""
    with open(path, "rb") as f:
        data = f.read()
    magic, (version, count) = data[:4], struct.unpack_from("<II", data, 4)
    if magic != MAGIC or version != VERSION or count != LAYER_COUNT:
        raise ValueError(f"{path}: not a version {VERSION} weight file of {LAYER_COUNT} layers")
    offset = 12
    headers = []
    for _ in range(LAYER_COUNT):
        headers.append(struct.unpack_from("<6I", data, offset))
        offset += 24
    if headers != expected_headers():
        raise ValueError(f"{path}: layer headers differ from the network's table")
    layers = []
    for h in headers:
        w = np.frombuffer(data, "<f4", h[4], offset)
        offset += 4 * h[4]
        b = np.frombuffer(data, "<f4", h[5], offset)
        offset += 4 * h[5]
        layers.append((torch.from_numpy(w.copy()), torch.from_numpy(b.copy())))
    if offset != len(data):
        raise ValueError(f"{path}: {len(data) - offset} trailing bytes")
    return layers
