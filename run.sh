#!/usr/bin/env bash
# Builds the program and starts it from its folder build/velmar, where the
# default database Velmar.db (a small demo store) is made when none is there.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh"
app="$root/build/velmar/velmar"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the program under Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app"
fi
exec "$app"
