#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# The Win32 program driven from outside, as a user would, with xdotool on the X display
# its Wine prefix shows on: Start on the sample log, the Find dialog, the About window and
# a Stop box (Save As onto a full disk, a 4 KiB tmpfs mounted as C:\full), each found by
# its caption and photographed (import -window root) into the folder given. Abort in the
# Stop box ends the program. Called by .ci/windows-window.sh with WINEPREFIX and DISPLAY
# set and a Wine server running; needs root for the mount.
#
#   windows-outside.sh PROGRAM.exe SCREENSHOT-FOLDER
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
shots="$2"
mkdir -p "$shots"

drive_c="$WINEPREFIX/drive_c"
full="$drive_c/full"
cp "$root/examples/bootlog.txt" "$drive_c/bootlog.txt"
mkdir -p "$full"
mount -t tmpfs -o size=4k quorvane-full "$full"
finish() {
    wine taskkill /F /IM quorvane.exe </dev/null >/dev/null 2>&1 || true
    umount "$full" 2>/dev/null || true
    rmdir "$full" 2>/dev/null || true
    rm -f "$drive_c/bootlog.txt"
}
trap finish EXIT

# Waits up to 10 s for a shown window whose caption matches the pattern; prints its id.
await_window() {
    local id
    for _ in $(seq 100); do
        if id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window captioned $1 appeared" >&2
    return 1
}
# Waits up to 10 s for every shown window whose caption matches the pattern to go.
await_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window captioned $1 stayed" >&2
    return 1
}
# A picture of the whole display, once two taken 0.2 s apart agree but for a blinking
# caret (under 100 pixels): the window has drawn what it is showing (the main window
# reads the log after its caption is set).
shot() {
    local before="$shots/.before.png"
    import -window root "$before"
    for _ in $(seq 25); do
        sleep 0.2
        import -window root "$shots/$1.png"
        local changed
        changed="$(compare -metric AE "$before" "$shots/$1.png" null: 2>&1 || true)"
        [ "${changed%%.*}" -lt 100 ] 2>/dev/null && break
        cp "$shots/$1.png" "$before"
    done
    rm -f "$before"
    echo "   $1: $(identify -format '%wx%h' "$shots/$1.png") in $shots/$1.png"
}

wine "$program" </dev/null >/dev/null 2>&1 &
program_pid=$!
main="$(await_window '^Quorvane$')"
# The splash closes by itself; the keys go to the main window once it has.
await_gone '^About Quorvane$'
xdotool windowfocus --sync "$main"
xdotool key alt+s
await_window '^Quorvane \(bootlog\.txt ' >/dev/null
shot main

xdotool key ctrl+f
await_window '^Find$' >/dev/null
xdotool type EMM386
shot find
xdotool key Escape
await_gone '^Find$'

xdotool key alt+h a
await_window '^About Quorvane$' >/dev/null
shot about
xdotool key Return
await_gone '^About Quorvane$'

xdotool key alt+f a
await_window '^Write to ASCII file\.\.\.$' >/dev/null
xdotool key ctrl+a
xdotool type 'C:\full\list.txt'
xdotool key Return
await_window '^Stop$' >/dev/null
shot stop
# Abort: the program ends.
xdotool key Return
await_gone '^Quorvane'
wait "$program_pid" || true
echo "   Start, Find, About and the Stop box seen from outside; Abort ended the program"
