#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# CI: builds the Debian package, checks its desktop entry, AppStream metadata, manual
# pages and the package itself with lintian, installs it, starts the installed program
# under a virtual display as from the desktop's menu (in the home folder), reads the
# sample log through Start and another file through Open, ends it with Ctrl+X; checks
# that a BOOTLOG.TXT has the boot log's type, opened by default with Quorvane, and that
# `quorvane FILE` and the desktop entry started by gtk-launch with a file read it; then
# removes the package and checks that nothing it installed is left.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# scripts/package.sh builds it there (the `deb` preset).
build="$root/build-deb"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
# Waits for another apt or dpkg run instead of failing at once.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=600)

fail() {
    echo "package check failed: $*" >&2
    exit 1
}

echo "-- build"
bash "$root/scripts/package.sh"
# shared-mime-info and desktop-file-utils build the databases the desktop opens files by;
# xdg-utils asks them as a desktop does (through libfile-mimeinfo-perl's mimetype where
# no desktop runs), gtk-launch (libgtk-3-bin) starts a desktop entry with a file.
# python3-debian reads the copyright file in Debian's machine-readable format.
bash "$root/scripts/setup.sh" desktop-file-utils appstream man-db lintian xvfb xdotool python3 \
    shared-mime-info xdg-utils libfile-mimeinfo-perl libgtk-3-bin python3-debian

debs=("$build"/quorvane_*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "expected one quorvane_*.deb in $build"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
echo "Checking $deb (version $version)"

work="$(mktemp -d)"
xvfb=""
viewer=""
launched=""
installed=0
cleanup() {
    if [ -n "$viewer" ]; then kill "$viewer" 2>/dev/null || true; fi
    if [ -n "$launched" ]; then kill "$launched" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    # A failed run does not leave the package on the machine.
    if ((installed)); then "${apt[@]}" remove quorvane >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# What the package holds, checked as it will be installed.
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
app_id=example.quorvane.Quorvane

echo "-- the icons are resources/make_icon.py's drawing"
mkdir "$work/icons"
cp "$root/resources/make_icon.py" "$work/icons/"
python3 "$work/icons/make_icon.py"
(cd "$work/icons" && find . -type f ! -name make_icon.py -printf '%P\n') | while read -r icon; do
    cmp "$work/icons/$icon" "$root/resources/$icon" ||
        fail "resources/$icon is not what resources/make_icon.py draws; run it again"
done

echo "-- desktop-file-validate"
output="$(desktop-file-validate "$tree/usr/share/applications/$app_id.desktop" 2>&1)" ||
    fail "desktop-file-validate: $output"
[ -z "$output" ] || fail "desktop-file-validate: $output"

echo "-- appstreamcli validate"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml" |
    tee "$work/appstream.txt" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$tree" | tee -a "$work/appstream.txt" ||
    fail "appstreamcli validate-tree"
if grep -Eq '^ *[EW]:' "$work/appstream.txt"; then
    fail "appstreamcli reports errors or warnings"
fi

echo "-- manual pages"
pages=("$tree"/usr/share/man/man1/*.1.gz)
[ -f "$tree/usr/share/man/man1/quorvane.1.gz" ] || fail "quorvane(1) is missing"
for page in "${pages[@]}"; do
    echo "$(basename "$page")"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null 2>"$work/man.txt" ||
        fail "man $page"
    [ ! -s "$work/man.txt" ] || fail "man $page: $(cat "$work/man.txt")"
    lexgrog "$page" >/dev/null || fail "lexgrog finds no NAME section in $page"
done

echo "-- the copyright file"
# In Debian's machine-readable format, Quorvane's own files under MIT, and each licence a
# paragraph names has its text there or in a licence paragraph of its own.
/usr/bin/python3 - "$tree/usr/share/doc/quorvane/copyright" <<'CHECK' || fail "usr/share/doc/quorvane/copyright"
import sys
import debian.copyright

with open(sys.argv[1], encoding="utf-8") as file:
    notice = debian.copyright.Copyright(file, strict=True)
own = notice.find_files_paragraph("src/model/LogEntry.h")
if own is None or own.license.synopsis != "MIT":
    sys.exit("Quorvane's own files are not under MIT")
texts = {p.license.synopsis for p in notice.all_license_paragraphs()}
for paragraph in notice.all_files_paragraphs():
    for name in paragraph.license.synopsis.replace(" and ", " or ").split(" or "):
        if not paragraph.license.text and name not in texts:
            sys.exit(f"{' '.join(paragraph.files)}: no text of licence {name}")
print(f"{len(list(notice.all_files_paragraphs()))} paragraphs of files, licences {sorted(texts)}")
CHECK

echo "-- nothing refers to the source or build folder"
if grep -rlF -e "$root" -e "$build" "$tree"; then
    fail "the files above name $root or $build"
fi

echo "-- lintian"
# Errors fail the run; warnings and notes are shown.
lintian --fail-on error --display-info "$deb"

echo "-- install"
# One run at a time on a machine: the package is installed system-wide. The lock goes
# with the script's end.
exec 9>"${TMPDIR:-/tmp}/quorvane-package-check.lock"
flock 9
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -q "install ok installed"; then
    fail "quorvane is installed already; remove it first (apt-get remove quorvane)"
fi
# The package's files, and the folders it adds to the system.
dpkg-deb -c "$deb" | awk '{ print substr($0, index($0, "./") + 1) }' | sed 's:/$::' |
    grep -v '^$' >"$work/contents.txt"
: >"$work/added.txt"
while read -r path; do
    if [ ! -e "$path" ]; then
        echo "$path" >>"$work/added.txt"
    fi
done <"$work/contents.txt"
installed=1
"${apt[@]}" install --no-install-recommends "$deb"
[ "$(command -v quorvane)" = /usr/bin/quorvane ] || fail "quorvane is not on the PATH"

echo "-- the installed program"
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$tree/usr/share/doc/quorvane/examples/bootlog.txt" "$home/"
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 5>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -n 1 "$work/display")"
# The clean environment of a program started from the desktop, with the virtual display.
desktop_env=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
    DISPLAY="$display")
# Started as from the desktop's menu: in the home folder.
(cd "$home" && exec "${desktop_env[@]}" quorvane) &
viewer=$!
xdo() { DISPLAY="$display" timeout 60 xdotool "$@"; }
# Prints the first visible window whose title matches the pattern, once there is one
# (60 seconds at most). xdotool's own --sync gives up with an X error when a window it
# has listed, such as the start-up splash, closes before it is looked at; this asks again.
window_titled() {
    local found
    for _ in $(seq 600); do
        if found="$(xdo search --onlyvisible --name "$1" 2>/dev/null)" && [ -n "$found" ]; then
            head -n 1 <<<"$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
window="$(window_titled '^Quorvane$')" ||
    fail "the main window did not open"
echo "main window $window"
xdo windowfocus --sync "$window"
# Start (Alt+S) reads bootlog.txt from the working folder, the home folder, and names it in
# the caption.
xdo key --clearmodifiers alt+s
window_titled '^Quorvane \(bootlog\.txt ' >/dev/null ||
    fail "Start did not read bootlog.txt from the home folder"
# Open starts in the working folder too: a bare name typed there is a file of the home
# folder, and the caption then shows its whole path (in lower case).
cp "$home/bootlog.txt" "$home/other.txt"
xdo key --clearmodifiers alt+f o
dialog="$(window_titled '^Choose alternative BOOTLOG\.TXT$')" ||
    fail "the Open dialog did not open"
xdo windowfocus --sync "$dialog"
xdo key --clearmodifiers ctrl+a
xdo type --delay 20 other.txt
xdo key --clearmodifiers Return
# The caption of the main window once it has read the log of that path: its whole path,
# in lower case, as a pattern for window_titled.
caption_of() {
    printf '^Quorvane \\(%s ' "$(printf '%s' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[]$.*[^+?(){}|\\]/\\&/g')"
}
window_titled "$(caption_of "$home/other.txt")" >/dev/null ||
    fail "the Open dialog did not start in the home folder"
# Ends the program of that window with Ctrl+X and waits for process `pid`, which must end
# with status 0 (when it is this script's child; otherwise it must just end).
end_with_ctrl_x() {
    local window=$1 pid=$2 status=0
    xdo windowfocus --sync "$window"
    xdo key --clearmodifiers ctrl+x
    timeout 60 tail --pid="$pid" -f /dev/null || fail "quorvane did not end on Ctrl+X"
    if [ "$pid" = "$viewer" ]; then
        wait "$viewer" || status=$?
        viewer=""
        [ "$status" -eq 0 ] || fail "quorvane ended with status $status"
    fi
    echo "quorvane ended on Ctrl+X"
}
end_with_ctrl_x "$window" "$viewer"

echo "-- the boot log's file type and its default application"
mkdir "$home/logs"
cp "$home/bootlog.txt" "$home/logs/BOOTLOG.TXT"
type="$("${desktop_env[@]}" xdg-mime query filetype "$home/logs/BOOTLOG.TXT")" ||
    fail "xdg-mime query filetype"
echo "BOOTLOG.TXT: $type"
[ "$type" = text/x-windows-bootlog ] || fail "BOOTLOG.TXT is $type, not text/x-windows-bootlog"
default="$("${desktop_env[@]}" xdg-mime query default "$type")" || fail "xdg-mime query default"
echo "default application of $type: $default"
[ "$default" = "$app_id.desktop" ] || fail "the default application of $type is '$default'"

echo "-- quorvane FILE"
# Named from another folder: read once the window is open.
(cd / && exec "${desktop_env[@]}" quorvane "$home/logs/BOOTLOG.TXT") &
viewer=$!
window="$(window_titled "$(caption_of "$home/logs/BOOTLOG.TXT")")" ||
    fail "quorvane FILE did not read FILE"
end_with_ctrl_x "$window" "$viewer"

echo "-- gtk-launch with a file"
# The desktop entry started with a file, as a file manager's Open With does.
(cd / && exec "${desktop_env[@]}" gtk-launch "$app_id" "$home/logs/BOOTLOG.TXT") ||
    fail "gtk-launch $app_id"
window="$(window_titled "$(caption_of "$home/logs/BOOTLOG.TXT")")" ||
    fail "the desktop entry started with a file did not read it"
launched="$(xdo getwindowpid "$window")" || fail "no process for window $window"
end_with_ctrl_x "$window" "$launched"
launched=""

if grep -qx /usr/bin/quorvane-analyze "$work/contents.txt"; then
    echo "-- quorvane-analyze --version"
    analyze_version="$(quorvane-analyze --version)" || fail "quorvane-analyze --version"
    echo "$analyze_version"
    case "$analyze_version" in
        *"$version"*) ;;
        *) fail "quorvane-analyze --version does not name version $version" ;;
    esac
fi

echo "-- remove"
"${apt[@]}" remove quorvane
installed=0
if dpkg-query -W -f='${Status}' quorvane 2>/dev/null | grep -qv "not-installed"; then
    fail "dpkg still knows quorvane: $(dpkg-query -W -f='${Status}' quorvane)"
fi
# The databases' triggers ran on the removal too: the type is gone with the package.
type="$("${desktop_env[@]}" xdg-mime query filetype "$home/logs/BOOTLOG.TXT")" ||
    fail "xdg-mime query filetype after the removal"
[ "$type" != text/x-windows-bootlog ] || fail "BOOTLOG.TXT still has the boot log's type"
echo "BOOTLOG.TXT after the removal: $type"
left=0
while read -r path; do
    if [ -e "$path" ] && { [ ! -d "$path" ] || grep -qxF "$path" "$work/added.txt"; }; then
        echo "left behind: $path" >&2
        left=1
    fi
done <"$work/contents.txt"
((left == 0)) || fail "files of the package are left after its removal"
echo "== Debian package: all checks passed"
