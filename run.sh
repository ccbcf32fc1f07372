#!/usr/bin/env bash
# Sets up, builds and starts the player: ./run.sh [PATH...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup-debian.sh"
"$here/tools/build.sh" "$here/build"
exec "$here/build/stage/bin/sonvel" "$@"
