#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: ./test.sh
# First every source is checked to be formatted, and the libraries are built
# with clang's thread-safety analysis as errors. The thread-heavy tests run
# once more under the thread sanitizer, the memory tests under the address
# sanitizer, and every fuzz target for a short while; the last lines printed
# are CTest's summary of the whole suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
tools/setup-debian.sh
tools/check-format.sh
tools/check-thread-safety.sh

# The tests a sanitizer runs are those labelled for it where they are declared
# (sv_add_gtest ... SANITIZE thread address); the target sanitizer-tests builds
# their programs.
run_sanitized() {  # build_dir sanitizers label
  local dir=$1 sanitizers=$2 label=$3
  tools/build.sh "$dir" -DSANITIZE="$sanitizers" -DSONVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -- sanitizer-tests
  echo "== the tests labelled $label"
  ctest --test-dir "$dir" -L "^$label\$" --no-tests=error --output-on-failure -j2 | tail -n 15
}
if [ "${SONVEL_SKIP_SANITIZERS:-0}" != 1 ]; then
  run_sanitized build-tsan thread thread-sanitizer
  run_sanitized build-asan address,undefined address-sanitizer
  tools/run-fuzzers.sh "${SONVEL_FUZZ_SECONDS:-15}"
fi

tools/build.sh build
ctest --test-dir build --output-on-failure -j2
