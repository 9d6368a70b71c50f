#!/usr/bin/env bash
# The unit and GL tests again under AddressSanitizer + UndefinedBehaviorSanitizer, the detection
# worker, gate, readback, multi-instance and logo loader tests under ThreadSanitizer, and short runs of the fuzz
# targets (clang's libFuzzer). Each in a build folder of its own that builds only the programs it runs.
#
#   scripts/test-sanitizers.sh [asan] [tsan] [fuzz]     (all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
steps=" ${*:-asan tsan fuzz} "

# CI builds these from scratch: -O1 compiles the instrumented code in well under two thirds of -O2's
# time (the detector's kernels in a quarter), and line tables (-g1) are all the reports need.
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_BUILD_BENCH=OFF
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
# Tests of programs these folders do not build, and checks that run none of our C++.
skip='_NOT_BUILT$|^training\.|^text_folding_table_is_generated$'

# A test whose only fault is LeakSanitizer's own tracer crashing while it scans memory at exit
# ("Tracer caught signal 11", now and then on a loaded machine): it passed and no sanitizer reported
# anything. Such a test runs once more; any other failure stands.
source scripts/ctest-logs.sh
leak_tracer_crash() {
  grep -q '^\[  PASSED  \]' <<<"$1" && grep -q '^Tracer caught signal' <<<"$1" &&
    ! grep -q 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer: detected\|runtime error:' <<<"$1"
}

if [[ $steps == *" asan "* ]]; then
asan=${TV_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan" "${common[@]}" -DTV_SANITIZE=ON
cmake --build "$asan" -j2 --target unit_gl_tests
console="$asan/ctest-console.log"
set +e
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$asan" --output-on-failure -j2 -E "$skip" 2>&1 | tee "$console"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  failed=$(failed_tests "$console" | sort)
  symptom=$(failed_with_symptom "$console" "$asan/Testing/Temporary/LastTest.log" leak_tracer_crash | sort)
  [ -n "$failed" ] && [ "$failed" = "$symptom" ] || exit "$status"
  echo "Only LeakSanitizer's tracer crashed; running these once more:"
  echo "$symptom"
  # The same exclusions as the first run: CTest numbers the tests it selects, and --rerun-failed
  # picks them again by those numbers.
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$asan" --output-on-failure --rerun-failed -E "$skip"
fi
fi

if [[ $steps == *" tsan "* ]]; then
# Mesa's driver races with itself when GL objects are deleted; the suppressions name only its library.
tsan=${TV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan" "${common[@]}" -DTV_TSAN=ON
cmake --build "$tsan" -j2 --target face_detection_tests face_tracking_tests face_layout_tests face_readback_gl_test face_frame_gl_test face_instances_gl_test \
  brand_loader_test brand_gl_test
# One test at a time: detection runs many times slower here, and the frame tests' render thread
# waits at most 5 s for one (sync mode), which two detection-heavy tests side by side can exceed.
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-mesa.supp" \
  ctest --test-dir "$tsan" --output-on-failure -j1 -E "$skip"
fi

if [[ $steps == *" fuzz "* ]]; then
fuzz=${TV_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz" "${common[@]}" -DTV_FUZZ=ON
cmake --build "$fuzz" -j2 --target fuzz_tests
# Each fuzzer is one process bounded by runs or seconds: two at a time keep both cores busy.
ctest --test-dir "$fuzz" --output-on-failure -j2 -R '^fuzz_'
fi
