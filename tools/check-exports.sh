#!/usr/bin/env bash
# tools/check-exports.sh LIBRARY NAMES_FILE
# Passes when the shared library exports every name listed in NAMES_FILE (one
# per line; blank lines and '#' comments skipped) as a plain C symbol. Lines
# "C++ pattern" (exported C++ names, see cmake/Library.cmake) are not checked here.
set -euo pipefail
library=$1 names=$2
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort -u)
missing=0
while read -r name; do
  name=${name%%#*}; name=${name//[[:space:]]/}
  [ -z "$name" ] && continue
  [[ $name == C++* ]] && continue
  if ! grep -qx -- "$name" <<<"$exported"; then
    echo "missing export: $name"; missing=1
  fi
done <"$names"
[ $missing -eq 0 ] && echo "all exports of $(basename "$names") present in $(basename "$library")"
exit $missing
