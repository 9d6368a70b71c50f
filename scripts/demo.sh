#!/usr/bin/env bash
# Sets up the machine, builds the plugin and the programs the README uses (tarn-host, tarn-detect,
# tarn-live), and renders the built-in demo through the plugin to out/demo.mp4 (10 s, 1280x720,
# 30 fps), replacing the one an earlier run rendered.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "demo.sh: $*"; }

say "setting up the machine for the demo (scripts/setup.sh demo)"
bash scripts/setup.sh demo

build=${TV_BUILD_DIR:-build}
say "configuring the build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
say "building the plugin, tarn-host, tarn-detect and tarn-live (a few minutes the first time)"
cmake --build "$build" -j2 --target tarn-host tarn-detect tarn-live
say "rendering the demo through the plugin to out/demo.mp4: 300 frames at 1280x720, under a minute with a" \
  "GPU, minutes without one (tarn-host estimates the time after its first frames)"
"$build/apps/tarn-host/tarn-host" --sync --overwrite
