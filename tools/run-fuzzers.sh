#!/usr/bin/env bash
# tools/run-fuzzers.sh [SECONDS]
# Builds every fuzz target with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz/, and runs each for a short
# while (default 20 s) from its seed corpus. Fails when a target finds a crash
# or an input that runs longer than a minute.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
CC=clang CXX=clang++ "$here/tools/build.sh" "$here/build-fuzz" \
  -DSONVEL_FUZZ=ON -DSANITIZE=address,undefined -DSONVEL_TESTS=OFF -DSONVEL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
artifacts="$here/build-fuzz/artifacts"
mkdir -p "$artifacts"
failed=0
for target in "$here"/build-fuzz/fuzz/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  log="$artifacts/$name.log"
  seeds=()
  [ -d "$here/fuzz/corpus/$name" ] && seeds=("$here/fuzz/corpus/$name")
  echo "== fuzzing $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^Done' "$log" | tail -n 1
  else
    tail -n 40 "$log"
    failed=1
  fi
  rm -rf "$corpus"
done
exit $failed
