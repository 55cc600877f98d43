#!/usr/bin/env bash
# Runs the real-window tests of a build folder on a display of their own:
# starts Xvfb on a free display number, runs the tests labelled "window" one
# after the other, and stops what it started. A window manager (openbox)
# runs on it, as on a desktop: it takes part in focus, placement and closing.
# TARVEX_WINDOW_WM=none leaves it out (a bare server; the WM atoms that JUCE
# needs are created all the same). That is for comparing only: on a bare
# server the LV2 editor stays black until an event reaches it and the
# Standalone does not answer a close request, so those tests fail there.
# Usage: [TARVEX_WINDOW_WM=none] run-window-tests.sh [build-folder]
set -euo pipefail

build="${1:-build}"
[ -d "$build" ] || { echo "no build folder $build" >&2; exit 1; }
build="$(cd "$build" && pwd)"

for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done

xvfb_pid=""
wm_pid=""
log_dir="$(mktemp -d /tmp/tarvex-xvfb-XXXXXX)"

stop_started() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$log_dir"
}
trap stop_started EXIT

# A display number nobody uses: no lock file and no socket. Another program
# may take the same number between the check and Xvfb's start; then Xvfb
# ends at once and the next number is tried.
display=""
for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue

    # -noreset: the server keeps its atoms when the last client leaves.
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$log_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!

    for _ in $(seq 50); do
        if DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done

    [ -n "$display" ] && break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done

if [ -z "$display" ]; then
    echo "Xvfb did not start on any free display" >&2
    cat "$log_dir/xvfb.log" >&2 || true
    exit 1
fi

# JUCE looks these atoms up and never creates them: make them exist, so that
# windows take part in the close protocol even with no window manager.
DISPLAY="$display" xprop -root -f _TARVEX_WM_ATOMS 32a -set _TARVEX_WM_ATOMS "WM_PROTOCOLS,WM_DELETE_WINDOW,WM_TAKE_FOCUS"

if [ "${TARVEX_WINDOW_WM:-openbox}" = openbox ]; then
    command -v openbox >/dev/null 2>&1 || { echo "openbox is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
    # Its own home, so that it writes nothing (cache, session) into the user's.
    mkdir -p "$log_dir/home"
    DISPLAY="$display" HOME="$log_dir/home" XDG_CONFIG_HOME="$log_dir/home/.config" XDG_CACHE_HOME="$log_dir/home/.cache" \
        openbox --sm-disable >"$log_dir/openbox.log" 2>&1 &
    wm_pid=$!

    for _ in $(seq 50); do
        DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi

echo "Real-window tests on display $display${wm_pid:+ with openbox}"

set +e
(cd "$build" && TARVEX_WINDOW_DISPLAY="$display" ctest --output-on-failure -L window)
result=$?
set -e

exit $result
