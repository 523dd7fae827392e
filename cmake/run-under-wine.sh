#!/bin/sh
# Runs a Windows program under Wine for ctest and gtest discovery. The caller sets
# WINEPREFIX (and starts a persistent wineserver); quiet and without Mono or Gecko
# prompts whatever the caller set.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
