#!/usr/bin/env bash
# tools/build.sh BUILD_DIR [cmake options...] [-- targets...]
# Configures (once) and builds the tree with Ninja into BUILD_DIR.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1; shift
configure=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  configure+=("$1"); shift
done
if [ ! -f "$build_dir/build.ninja" ] || [ ${#configure[@]} -gt 0 ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja "${configure[@]}" >/dev/null
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build_dir" --target "${targets[@]}"
else
  cmake --build "$build_dir"
fi
