#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Runs the Win32 window's tests (ctest label "window") and the list's benchmark under
# Wine on an Xvfb display of their own, in a fresh Wine prefix made once for the run and
# removed afterwards. The Windows build of the core (.ci/windows-core.sh) has built them
# already; a missing or outdated build is brought up to date here first. Then, on the same
# display: the ZIP, the program driven from outside (.ci/windows-outside.sh), and the
# installer's round trip.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The `windows` preset's build.
build="$root/build-windows"

bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine64 wine googletest cmake ninja-build \
    xvfb x11-utils fonts-wine fonts-liberation nsis xdotool imagemagick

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

echo "== The runtime libraries linked into quorvane.exe"
# Every archive the linker took members from is the program's own, a Windows import
# library, or one of the runtime libraries that THIRD-PARTY-NOTICES.txt gives the notices
# of; a new one needs its notice there first.
linked="$(grep -oE '[^ /()]+\.a\(' "$build/src/win32/quorvane.map" | tr -d '(' | sort -u)"
noticed='libquorvane_[a-z0-9]+|libstdc\+\+|libgcc|libgcc_eh|libpthread|libwinpthread|libmingw32|libmingwex|libmsvcrt'
imports='libkernel32|libuser32|libgdi32|libcomctl32|libcomdlg32|libadvapi32|libshell32|libole32|liboleaut32|libuuid|libwinspool'
unnoticed="$(grep -vxE "($noticed|$imports)\.a" <<<"$linked" || true)"
[ -z "$unnoticed" ] || {
    echo "quorvane.exe links archives THIRD-PARTY-NOTICES.txt says nothing of:" $unnoticed >&2
    exit 1
}
echo "  " $linked

echo "== The Windows ZIP"
package="$wine_home/package"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$package" >/dev/null
zips=("$package"/quorvane-*-win64.zip)
zip="${zips[0]}"
listing="$(cmake -E tar tf "$zip")"
echo "$listing"
# What the ZIP and the installed folder hold.
packaged=(quorvane.exe README.md LICENSE.txt THIRD-PARTY-NOTICES.txt bootlog.txt)
for file in "${packaged[@]}"; do
    grep -q "/$file\$" <<<"$listing" || {
        echo "the ZIP lacks $file" >&2
        exit 1
    }
done
# Waits up to 15 s for the program's main window, then ends the program and waits for
# its windows to go.
main_window_shown() {
    local shown=no
    for _ in $(seq 150); do
        if xwininfo -root -tree | grep -q '"Quorvane": ("quorvane.exe"'; then
            shown=yes
            break
        fi
        sleep 0.1
    done
    wine taskkill /F /IM quorvane.exe </dev/null >/dev/null 2>&1 || true
    for _ in $(seq 50); do
        xwininfo -root -tree | grep -q '("quorvane.exe"' || break
        sleep 0.1
    done
    [ "$shown" = yes ]
}

# Unpacked on drive C: and started from there, the program shows its main window.
(cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip")
folder="$(basename "$zip" .zip)"
wine "C:\\$folder\\quorvane.exe" </dev/null >/dev/null 2>&1 &
main_window_shown || {
    echo "the unpacked program showed no main window" >&2
    exit 1
}
echo "   the unpacked program showed its main window"

echo "== The Win32 program from outside"
# The pictures stay where QUORVANE_SCREENSHOTS names, to be looked at.
bash "$root/.ci/windows-outside.sh" "$build/src/win32/quorvane.exe" \
    "${QUORVANE_SCREENSHOTS:-$wine_home/screenshots}"

echo "== The Windows installer"
cmake --build "$build" --target installer
setup="$(cd "$build" && ls "$PWD"/quorvane-*-win64-setup.exe)"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
unix_path() {
    winepath -u "$1" 2>/dev/null | tr -d '\r'
}
windows_variable() {
    wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'
}
# Installs silently for all users or for the current user, checks the files, the
# Start-menu entry and the uninstall key, starts the program from its Start-menu entry,
# then uninstalls silently (the uninstaller finds out by itself which install it belongs
# to) and checks that none of them is left.
round_trip() {
    local mode="$1" folder="$2" menu="$3" root="$4"
    local unix_folder unix_menu
    unix_folder="$(unix_path "$folder")"
    unix_menu="$(unix_path "$menu\\Quorvane.lnk")"
    wine "$setup" /S "/$mode" </dev/null
    for file in "${packaged[@]}" uninstall.exe; do
        [ -f "$unix_folder/$file" ] || {
            echo "the $mode install lacks $folder\\$file" >&2
            exit 1
        }
    done
    [ -f "$unix_menu" ] || {
        echo "the $mode install made no Start-menu entry" >&2
        exit 1
    }
    wine reg query "$root\\$uninstall_key" /v UninstallString </dev/null >/dev/null 2>&1 || {
        echo "the $mode install wrote no uninstall key in $root" >&2
        exit 1
    }
    wine start "$menu\\Quorvane.lnk" </dev/null >/dev/null 2>&1
    main_window_shown || {
        echo "the program installed for $mode showed no main window" >&2
        exit 1
    }
    # The uninstaller runs from a copy of itself in the temporary folder, after this
    # returns: the checks wait up to 20 s for it.
    wine "$folder\\uninstall.exe" /S </dev/null
    local left=""
    for _ in $(seq 100); do
        left=""
        [ -e "$unix_folder" ] && left="$left the folder $folder,"
        [ -e "$unix_menu" ] && left="$left the Start-menu entry,"
        wine reg query "$root\\$uninstall_key" </dev/null >/dev/null 2>&1 && left="$left the uninstall key in $root,"
        [ -z "$left" ] && break
        sleep 0.2
    done
    [ -z "$left" ] || {
        echo "uninstalling the $mode install left${left%,}" >&2
        exit 1
    }
    echo "   installed for $mode in $folder, started, uninstalled, nothing left"
}
round_trip AllUsers "$(windows_variable ProgramW6432)\\Quorvane" \
    "$(windows_variable ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs" HKLM
round_trip CurrentUser "$(windows_variable LOCALAPPDATA)\\Programs\\Quorvane" \
    "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs" HKCU
echo "   all of it $((SECONDS - started)) s"
