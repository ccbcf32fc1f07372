#!/usr/bin/env bash
# tools/check-search-paths.sh STAGE_DIR
# Passes when every program and library staged under STAGE_DIR looks for its
# libraries only relative to itself: each entry of its RUNPATH or RPATH starts
# with $ORIGIN. An empty entry would make the loader search the current
# folder, and an absolute one would tie the installation to the build tree.
set -euo pipefail
stage=$1
bad=0 checked=0
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q $'\x7fELF' || continue
  checked=$((checked + 1))
  paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ -z "$paths" ] && continue
  # read drops one trailing empty field: the ':' added here keeps a real one.
  IFS=: read -r -a entries <<<"$paths:"
  for ((i = 0; i < ${#entries[@]}; ++i)); do
    if [[ ${entries[i]} != '$ORIGIN'* ]]; then
      echo "$file: search path '$paths' has the entry '${entries[i]}'"; bad=1
    fi
  done
done < <(find "$stage" -type f -print0)
[ $checked -gt 0 ] || { echo "nothing staged under $stage"; exit 1; }
[ $bad -eq 0 ] && echo "all $checked staged files search only beside themselves"
exit $bad
