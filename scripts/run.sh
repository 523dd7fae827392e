#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Installs what is missing, builds Quorvane and starts it in the examples folder, so
# that a first Start shows the sample boot log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/setup.sh"
cd "$root"
cmake --preset release
cmake --build --preset release --target quorvane

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MESSAGE'
Quorvane is built (build/src/ui/quorvane) but there is no display to show it on:
neither DISPLAY nor WAYLAND_DISPLAY is set. Run this command from a desktop session,
or over ssh with X forwarding (ssh -X), or start a virtual display first, for example:
    Xvfb :99 & DISPLAY=:99 bash scripts/run.sh
MESSAGE
    exit 1
fi

cd "$root/examples"
exec "$root/build/src/ui/quorvane"
