#!/usr/bin/env bash
# tools/check-thread-safety.sh [BUILD_DIR]
# Builds the libraries with clang's thread-safety analysis, every finding an
# error: a field marked GUARDED_BY used without its lock, a function marked
# REQUIRES called without it (platform/mutex.h). Libraries only, unoptimised
# and without debug information, into build-thread-safety/ by default.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-thread-safety}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ "$source_dir/tools/build.sh" "$build_dir" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DCMAKE_CXX_FLAGS="-Wthread-safety -Werror=thread-safety" \
  -DSONVEL_TESTS=OFF -DSONVEL_BENCH=OFF \
  -- svplatform svengine svdsp
echo "thread-safety analysis: clean"
