#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: ./test.sh
# The libraries are first built with clang's thread-safety analysis as errors.
# The thread-heavy tests run once more under the thread sanitizer, the
# memory-manager tests under the address sanitizer, and every fuzz target for a
# short while; the last lines printed are CTest's summary of the whole suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
tools/setup-debian.sh
tools/check-thread-safety.sh

tsan_tests=(platform_queue_test engine_memory_test engine_diagnostics_test engine_config_test engine_plugins_test svdsp_test engine_playback_control_test)
asan_tests=(engine_memory_test engine_containers_test engine_playlist_test engine_playlist_files_test platform_store_test id3_test decoders_test)
run_sanitized() {  # build_dir sanitizer test_programs...
  local dir=$1 sanitizer=$2; shift 2
  tools/build.sh "$dir" -DSANITIZE="$sanitizer" -DSONVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -- "$@"
  local program
  for program in "$@"; do
    echo "== $program under the $sanitizer sanitizer"
    "$dir/tests/$program" --gtest_brief=1 2>&1 | grep -v '^writer [0-9]' | tail -n 20
  done
}
if [ "${SONVEL_SKIP_SANITIZERS:-0}" != 1 ]; then
  run_sanitized build-tsan thread "${tsan_tests[@]}"
  run_sanitized build-asan address,undefined "${asan_tests[@]}"
  tools/run-fuzzers.sh "${SONVEL_FUZZ_SECONDS:-15}"
fi

tools/build.sh build
ctest --test-dir build --output-on-failure -j2
