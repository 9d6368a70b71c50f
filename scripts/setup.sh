#!/usr/bin/env bash
# Installs every Debian package that building, testing and the demo need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-glad
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev libgles-dev mesa-utils
  libstb-dev libcli11-dev nlohmann-json3-dev
  libdlib-dev libopencv-dev opencv-data
  ffmpeg libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  python3-skimage python3-pil
  python3-torch python3-numpy python3-opencv
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 xvfb xauth
  clang libclang-rt-14-dev
  # tarn-live's window and parameter panel
  libglfw3-dev libimgui-dev
)

missing=()
# npm comes with the machine's Node.js; Debian's own npm would conflict with it.
command -v npm >/dev/null || packages+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The fonts embedded into the plugin come from npm, pinned by text/fonts/package-lock.json.
if ! command -v npm >/dev/null; then
  echo "setup.sh: npm is not installed; it is needed to fetch the embedded fonts (text/fonts)" >&2
  exit 1
fi
fonts_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/text/fonts"
# npm writes node_modules/.package-lock.json on every install: newer than the lockfile means current.
if [ ! "$fonts_dir/node_modules/.package-lock.json" -nt "$fonts_dir/package-lock.json" ]; then
  (cd "$fonts_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
fi
