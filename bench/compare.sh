#!/usr/bin/env bash
# Builds and runs the detector comparison: ours against dlib HOG and OpenCV Haar on faces-val.
# Usage: bench/compare.sh [REPEATS]   (build folder: build-bench, or $BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j2 detector_compare
"$build/bench/detector_compare" "$root/../shared/data/faces-val" "${1:-3}"
