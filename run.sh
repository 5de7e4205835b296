#!/usr/bin/env bash
# Builds the program and starts it from its folder build/velmar, where the
# default database Velmar.db (a small demo store) is made when none is there.
# The first run installs the packages and builds everything: several minutes.
#
# Without a display the program runs on a virtual one (Xvfb) with a window
# manager (openbox), shown by a VNC server that listens on the loopback address
# only (x11vnc -localhost). Ctrl+C stops the program and all three.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh"
app="$root/build/velmar/velmar"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velmar-display.XXXXXX")
pids=()
stop() {
    trap - INT TERM EXIT
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
trap stop EXIT

# The first display number that no X server uses.
number=99
while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
done
export DISPLAY=":$number"
export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$(mcookie)"

Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp -auth "$XAUTHORITY" > "$work/Xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/Xvfb.log" >&2; exit 1; }
    sleep 0.1
done

openbox > "$work/openbox.log" 2>&1 &
pids+=($!)

# x11vnc takes the first free port from 5900 on and prints it as PORT=n.
x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -nopw -forever -shared \
    > "$work/x11vnc.out" 2> "$work/x11vnc.log" &
pids+=($!)
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/^PORT=//p' "$work/x11vnc.out")
    [ -n "$port" ] && break
    kill -0 "${pids[2]}" 2>/dev/null || { cat "$work/x11vnc.log" >&2; exit 1; }
    sleep 0.1
done

cat <<TEXT
No display here: the program runs on the virtual display $DISPLAY.
Connect a VNC viewer to 127.0.0.1:$port on this machine, for example
    vncviewer 127.0.0.1::$port
From another machine, forward the port through SSH first:
    ssh -L $port:127.0.0.1:$port <user>@<this machine>
and connect the viewer to 127.0.0.1:$port there.
Stop: Ctrl+C here (or end the program in the viewer).
TEXT

"$app" &
pids+=($!)
wait "${pids[3]}" || true
