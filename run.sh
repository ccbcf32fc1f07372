#!/usr/bin/env bash
# Sets up, builds and starts the player: ./run.sh [PATH...]
# It starts the launcher, so while a player runs, a second ./run.sh hands its
# paths to the running one instead of starting another.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup-debian.sh"
"$here/tools/build.sh" "$here/build"
exec "$here/build/stage/sonvel" "$@"
