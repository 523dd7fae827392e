#!/bin/sh
# SPDX-License-Identifier: MIT

# Runs a Windows program under Wine for ctest and gtest discovery. The caller sets
# WINEPREFIX (and starts a persistent wineserver); quiet and without Mono or Gecko
# prompts whatever the caller set. Headless, unless the caller names a display for the
# programs that show windows (QUORVANE_WINE_DISPLAY): all the Wine programs of a prefix
# share one desktop, which takes the display of the first.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset WAYLAND_DISPLAY
if [ -n "${QUORVANE_WINE_DISPLAY:-}" ]; then
    export DISPLAY="$QUORVANE_WINE_DISPLAY"
else
    unset DISPLAY
fi

case " $* " in
*" --gtest_list_tests "*)
    # Listing the tests only reads the program's own table, so a failure here is Wine's,
    # not the program's: on a machine busy with the build, Wine now and then fails to
    # start a process at all. Try again a few times before giving up, and show what Wine
    # said when it still fails.
    listing="$(mktemp)"
    errors="$(mktemp)"
    for attempt in 1 2 3; do
        if wine "$@" >"$listing" 2>"$errors"; then
            cat "$listing"
            rm -f "$listing" "$errors"
            exit 0
        fi
        sleep "$attempt"
    done
    cat "$errors" >&2
    rm -f "$listing" "$errors"
    exit 1
    ;;
esac

# A test program always prints its header before its first test, so a run that fails
# without a byte on standard output is Wine failing to start the process: try it again
# a few times, as for the listing. A run that printed anything keeps its own result.
output="$(mktemp)"
for attempt in 1 2 3; do
    status=0
    wine "$@" >"$output" || status=$?
    if [ "$status" -eq 0 ] || [ -s "$output" ]; then
        break
    fi
    sleep "$attempt"
done
cat "$output"
rm -f "$output"
exit "$status"
