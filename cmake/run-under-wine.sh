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

# On a machine busy with the build, Wine now and then fails to start a process at all,
# so a run that Wine failed is tried again a few times. Listing the tests only reads the
# program's own table, so any failed listing is Wine's; what Wine said is shown if the
# last try fails too. A test program always prints its header before its first test, so
# a run that fails without a byte on standard output is Wine's; a run that printed
# anything keeps its own result, and its errors go straight through.
listing=false
case " $* " in
*" --gtest_list_tests "*)
    listing=true
    errors="$(mktemp)"
    ;;
esac
output="$(mktemp)"
for attempt in 1 2 3; do
    status=0
    if $listing; then
        wine "$@" >"$output" 2>"$errors" || status=$?
    else
        wine "$@" >"$output" || status=$?
    fi
    if [ "$status" -eq 0 ] || { ! $listing && [ -s "$output" ]; }; then
        break
    fi
    sleep "$attempt"
done
if $listing; then
    [ "$status" -eq 0 ] || cat "$errors" >&2
    rm -f "$errors"
fi
cat "$output"
rm -f "$output"
exit "$status"
