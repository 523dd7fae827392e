#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Builds the Qt-free core and the Win32 window for 64-bit Windows with mingw-w64 (the
# `windows` preset, in build-windows/) and runs the core's test suite under Wine,
# headless, in a Wine prefix of its own that is removed afterwards.
# The test programs are run by Wine already while building (gtest lists their tests),
# so the prefix is booted before the build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine64 wine googletest cmake ninja-build

# Headless and quiet: no display, no debug channels, no Mono or Gecko installers.
wine_home="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine.XXXXXX")"
export WINEPREFIX="$wine_home/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

finish() {
    # Ends the server with every Wine process of this prefix, then waits for it to go.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$wine_home"
}
trap finish EXIT

started=$SECONDS
echo "== Wine prefix $WINEPREFIX"
mkdir -p "$WINEPREFIX"
# A persistent server, and the prefix booted once, so that no test waits for Wine to
# set up the prefix or start its helper processes (which would also hold on to the
# test's output).
wineserver -p
wine wineboot --init </dev/null >"$wine_home/wineboot.log" 2>&1 || {
    cat "$wine_home/wineboot.log"
    exit 1
}
echo "   booted in $((SECONDS - started)) s"

echo "== Windows build of the core"
cd "$root"
cmake --preset windows
cmake --build --preset windows

echo "== Windows core tests under Wine"
tests_started=$SECONDS
# The window's tests need a display: .ci/windows-window.sh runs them (the preset leaves
# them out).
ctest --preset windows -j "$(nproc)"
echo "   tests ran in $((SECONDS - tests_started)) s (all of it $((SECONDS - started)) s)"
