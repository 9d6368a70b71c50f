"""Writes the fixed development splits that choose checkpoints and settings (run once; the lists are committed).

    /usr/bin/python3 training/make_splits.py

dev.txt: pictures of faces-train held out of training, a twentieth of each source and a fifth of the
human-labelled WIDER pictures. negatives-dev.txt: a tenth of the face-free pictures, hard and ordinary
ones alike from every source. Both list paths relative to their set's folder, one per line, sorted.
"""
import argparse
import os

import numpy as np

import paths

SHARES = {"wider": 0.2}
DEFAULT_SHARE = 0.05
NEGATIVE_SHARE = 0.1
SEED = 20261216


def faces_dev(root, rng):
    names = []
    with open(os.path.join(root, "labels.txt")) as f:
        names = [line[1:].strip() for line in f if line.startswith("#")]
    by_source = {}
    for n in names:
        by_source.setdefault(n.split("/")[1], []).append(n)
    picked = []
    for source in sorted(by_source):
        group = sorted(by_source[source])
        count = max(1, round(len(group) * SHARES.get(source, DEFAULT_SHARE)))
        picked += [group[i] for i in rng.choice(len(group), count, replace=False)]
    return sorted(picked)


def negatives_dev(root, rng):
    with open(os.path.join(root, "list.txt")) as f:
        names = [line.strip() for line in f if line.strip()]
    with open(os.path.join(root, "hard.txt")) as f:
        hard = {line.strip() for line in f if line.strip()}
    groups = {}
    for n in names:
        groups.setdefault((n.split("/")[1], n in hard), []).append(n)
    picked = []
    for key in sorted(groups):
        group = sorted(groups[key])
        count = max(1, round(len(group) * NEGATIVE_SHARE))
        picked += [group[i] for i in rng.choice(len(group), count, replace=False)]
    return sorted(picked)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--faces", default=paths.data("faces-train"))
    ap.add_argument("--negatives", default=paths.data("negatives"))
    args = ap.parse_args()
    rng = np.random.default_rng(SEED)
    for name, picked in (("dev.txt", faces_dev(args.faces, rng)), ("negatives-dev.txt", negatives_dev(args.negatives, rng))):
        with open(os.path.join(paths.TRAINING, "splits", name), "w") as f:
            f.write("\n".join(picked) + "\n")
        print(f"{name}: {len(picked)} pictures")


if __name__ == "__main__":
    main()
