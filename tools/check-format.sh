#!/usr/bin/env bash
# tools/check-format.sh [--fix]
# Fails when a C or C++ source the repository tracks differs from what
# clang-format makes of it with the tree's .clang-format; --fix rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/sonvel-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/sonvel-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /'
  rm -f /tmp/sonvel-format.$$
  echo "run tools/check-format.sh --fix"
  exit 1
fi
rm -f /tmp/sonvel-format.$$
echo "every source is formatted"
