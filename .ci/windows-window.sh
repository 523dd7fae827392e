#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Runs the Win32 window's tests (ctest label "window") and the list's benchmark under
# Wine on an Xvfb display of their own, in a fresh Wine prefix made once for the run and removed afterwards. The
# Windows build of the core (.ci/windows-core.sh) has built them already; a missing or
# outdated build is brought up to date here first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The `windows` preset's build.
build="$root/build-windows"

bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine64 wine googletest cmake ninja-build \
    xvfb x11-utils fonts-wine fonts-liberation

started=$SECONDS
wine_home="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine-window.XXXXXX")"
export WINEPREFIX="$wine_home/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# A display of its own: the first number no other X server holds.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$wine_home/xvfb.log" 2>&1 &
xvfb=$!

finish() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$wine_home"
}
trap finish EXIT

for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
# Every Wine program of this run, the build's test listings included, sees this display:
# the first one starts the prefix's desktop, which all later ones share.
export QUORVANE_WINE_DISPLAY=":$display"
export DISPLAY=":$display"

echo "== Wine prefix $WINEPREFIX on display :$display"
mkdir -p "$WINEPREFIX"
# A persistent server, and the prefix booted once.
wineserver -p
wine wineboot --init </dev/null >"$wine_home/wineboot.log" 2>&1 || {
    cat "$wine_home/wineboot.log"
    exit 1
}
# Wine 8 takes fonts only from the prefix's own folder: its own (MS Sans Serif, Tahoma)
# and Liberation Sans, which stands in for Arial.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/*.ttf /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$fonts/"
# Windows not managed by a window manager (there is none): without it each close waits
# for one for about two seconds.
cat >"$wine_home/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
REG
wine regedit /S "$wine_home/settings.reg" </dev/null >/dev/null 2>&1
echo "   ready in $((SECONDS - started)) s"

cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset windows
fi
cmake --build --preset windows

echo "== The Win32 window under Wine"
tests_started=$SECONDS
# One at a time: the windows share the display's focus.
ctest --preset windows-window
echo "   tests ran in $((SECONDS - tests_started)) s"

echo "== The Win32 list's benchmark"
wine "$build/bench/win32/quorvane_win32_bench.exe" </dev/null

echo "== The Windows ZIP"
package="$wine_home/package"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$package" >/dev/null
zips=("$package"/quorvane-*-win64.zip)
zip="${zips[0]}"
listing="$(cmake -E tar tf "$zip")"
echo "$listing"
for file in quorvane.exe README.md LICENSE.txt bootlog.txt; do
    grep -q "/$file\$" <<<"$listing" || {
        echo "the ZIP lacks $file" >&2
        exit 1
    }
done
# Unpacked on drive C: and started from there, the program shows its main window.
(cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip")
folder="$(basename "$zip" .zip)"
wine "C:\\$folder\\quorvane.exe" </dev/null >/dev/null 2>&1 &
shown=no
for _ in $(seq 150); do
    if xwininfo -root -tree | grep -q '"Quorvane": ("quorvane.exe"'; then
        shown=yes
        break
    fi
    sleep 0.1
done
wineserver -k 2>/dev/null || true
[ "$shown" = yes ] || {
    echo "the unpacked program showed no main window" >&2
    exit 1
}
echo "   the unpacked program showed its main window"
echo "   all of it $((SECONDS - started)) s"
