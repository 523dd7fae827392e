#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# The big-log figures of the real windows, measured from outside as a user meets them,
# with two general log viewers beside: for logs of each number of lines given, made of
# the sample log's lines repeated with their tick stamps increasing, it prints one line
# per program and run:
#
#     program lines file_bytes seconds peak_growth_bytes peak_bytes
#
#     bash scripts/window-figures.sh BUILD/src/ui/quorvane [LINES...] [--runs N]
#
# - quorvane: started in a folder whose bootlog.txt is the log, left until it is idle
#   with its empty window; Start is pressed with xdotool (Alt+S) and the time runs until
#   the process last used the processor before it went idle again (read, list rebuilt
#   and painted). Peak growth is the process's resident high-water mark (VmHWM) at the
#   end minus its resident size with the empty window before the press.
# - glogg: from its launch on the log until it last used the processor (loaded and
#   indexed, window shown); peak growth is its VmHWM minus that of glogg on a log of one
#   line.
# - lnav: headless (`lnav -n -q FILE`), the whole run; its maximum resident size
#   (/usr/bin/time), growth against a log of one line.
#
# Everything runs on an Xvfb display of its own without a window manager; glogg and
# lnav with a fresh HOME each run, so that no saved session is restored.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

quorvane="$(realpath "$1")"
shift
runs=3
sizes=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        *) sizes+=("$1"); shift ;;
    esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 5000000 20000000)

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A log of $1 lines from the sample's lines in turn, each timed line with a tick stamp one
# above the one before, CR LF at the ends.
make_log() {
    tr -d '\r' <"$root/examples/bootlog.txt" | awk -v lines="$1" '
        { sample[n++] = $0 }
        END {
            tick = 1308118  # the sample'"'"'s first stamp, 0013F5D6
            for (i = 0; i < lines; ++i) {
                line = sample[i % n]
                if (substr(line, 1, 1) == "[") {
                    line = sprintf("[%08X]%s", tick++, substr(line, 11))
                }
                printf "%s\r\n", line
            }
        }' >"$2"
}

# The processor time the process $1 has used, in clock ticks (all its threads).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# Waits until process $1 has used no processor time for $2 seconds; prints the time
# (date +%s.%N) at which it last did.
await_idle() {
    local pid="$1" quiet="$2" last now changed
    last="$(cpu_ticks "$pid")"
    changed="$(date +%s.%N)"
    while :; do
        sleep 0.005
        now="$(cpu_ticks "$pid")"
        if [ "$now" != "$last" ]; then
            last="$now"
            changed="$(date +%s.%N)"
        elif awk -v a="$(date +%s.%N)" -v b="$changed" -v q="$quiet" 'BEGIN { exit !(a - b >= q) }'; then
            echo "$changed"
            return
        fi
    done
}

# The seconds from the time $1 to the time $2 (date +%s.%N), with three decimals.
elapsed() {
    awk -v a="$2" -v b="$1" 'BEGIN { printf "%.3f", a - b }'
}

status_bytes() {
    awk -v key="$2:" '$1 == key { print $2 * 1024 }' "/proc/$1/status"
}

# The shown window of process $1 captioned as $2 says (a regular expression).
await_window() {
    local pid="$1" name="$2"
    for _ in $(seq 1 600); do
        if id="$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | head -n 1)" && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.05
    done
    echo "no window of process $pid" >&2
    return 1
}

# quorvane LOG LINES
run_quorvane() {
    local log="$1" lines="$2" pid win base t0 t1 peak
    (cd "$(dirname "$log")" && exec "$quorvane") >/dev/null 2>&1 &
    pid=$!
    win="$(await_window "$pid" "^Quorvane")"
    await_idle "$pid" 1 >/dev/null
    base="$(status_bytes "$pid" VmRSS)"
    xdotool windowfocus --sync "$win"
    t0="$(date +%s.%N)"
    xdotool key alt+s
    t1="$(await_idle "$pid" 1.5)"
    peak="$(status_bytes "$pid" VmHWM)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "quorvane $lines $(stat -c %s "$log") $(elapsed "$t0" "$t1") $((peak - base)) $peak"
}

# glogg LOG: prints "seconds peak"
glogg_once() {
    local log="$1" pid t0 t1 peak
    rm -rf "$work/home" && mkdir -p "$work/home"
    t0="$(date +%s.%N)"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" glogg --multi "$log" >/dev/null 2>&1 &
    pid=$!
    await_window "$pid" "glogg" >/dev/null
    t1="$(await_idle "$pid" 1.5)"
    peak="$(status_bytes "$pid" VmHWM)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(elapsed "$t0" "$t1") $peak"
}

# lnav LOG: prints "seconds peak"
lnav_once() {
    rm -rf "$work/home" && mkdir -p "$work/home"
    HOME="$work/home" /usr/bin/time -f "%e %M" -o "$work/lnav-time" lnav -n -q "$1" >/dev/null 2>&1 || true
    awk '{ printf "%s %d\n", $1, $2 * 1024 }' "$work/lnav-time"
}

command -v glogg >/dev/null && command -v lnav >/dev/null && command -v xdotool >/dev/null || {
    echo "needs glogg, lnav, xdotool and Xvfb (apt-get install glogg lnav xdotool xvfb)" >&2
    exit 1
}
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"

printf '[0013F5D6] LoadSuccess = VMM\r\n' >"$work/one.txt"
glogg_base="$(glogg_once "$work/one.txt" | cut -d' ' -f2)"
lnav_base="$(lnav_once "$work/one.txt" | cut -d' ' -f2)"

echo "program lines file_bytes seconds peak_growth_bytes peak_bytes"
for lines in "${sizes[@]}"; do
    mkdir -p "$work/$lines"
    log="$work/$lines/bootlog.txt"
    make_log "$lines" "$log"
    size="$(stat -c %s "$log")"
    for run in $(seq 1 "$runs"); do
        run_quorvane "$log" "$lines"
        read -r seconds peak < <(glogg_once "$log")
        echo "glogg $lines $size $seconds $((peak - glogg_base)) $peak"
        read -r seconds peak < <(lnav_once "$log")
        echo "lnav $lines $size $seconds $((peak - lnav_base)) $peak"
    done
    rm -f "$log"
done
