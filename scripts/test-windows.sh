#!/usr/bin/env bash
# Cross-builds the Windows DLL, tarn-host.exe and the Windows tests with mingw-w64 in build-win/, then
# runs that suite under wine inside one Xvfb display (OpenGL through Mesa).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TV_WIN_BUILD_DIR:-build-win}

source scripts/ctest-logs.sh
# The wine symptoms, never our code's fault, now and then on a loaded machine: a test program printed
# GoogleTest's pass summary and no failure, yet its wine process did not end cleanly (wine killed while
# exiting); or it ended before printing anything at all (a program that really fails that early fails
# the same way when run once more). A timeout, a crash report or a failed test is neither.
wine_symptom() {
  if grep -q '^\[  PASSED  \]' <<<"$1" && ! grep -q '^\[  FAILED  \]' <<<"$1"; then return 0; fi
  awk 'seen && NF { printed = 1 } /^----------/ { seen = 1 } END { exit printed }' <<<"$1"
}

# Inside the display: one wine session for the whole run. --init makes the prefix and keeps the
# server and its system processes alive between the test programs; -k ends them before the display goes.
if [ "${1:-}" = --under-display ]; then
  set +e
  bash tests/win/wine-run.sh --init
  console="$build/ctest-console.log"
  ctest --test-dir "$build" --output-on-failure -j2 2>&1 | tee "$console"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    failed=$(failed_tests "$console" | sort)
    symptom=$(failed_with_symptom "$console" "$build/Testing/Temporary/LastTest.log" wine_symptom | sort)
    if [ -n "$failed" ] && [ "$failed" = "$symptom" ]; then
      echo "Only wine symptoms failed; running these once more:"
      echo "$symptom"
      ctest --test-dir "$build" --output-on-failure --rerun-failed
      status=$?
    fi
  fi
  wineserver -k
  exit "$status"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DTV_BUILD_BENCH=OFF
cmake --build "$build" -j2

export WINEPREFIX="$PWD/$build/wine-prefix"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash scripts/test-windows.sh --under-display
