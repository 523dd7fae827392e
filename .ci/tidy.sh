#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Runs clang-tidy with the checks of .clang-tidy on every source file of src/, from the
# compile commands of a configured and built build folder (the test build by default:
# the windows need their generated moc files). Any finding fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"

bash "$root/scripts/setup.sh" clang-tidy

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# GCC's own warning switches in the compile commands mean nothing to clang.
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
    "$root/src/" >"$log" 2>&1; then
    grep -E -A3 '(warning|error): ' "$log" || cat "$log"
    echo "clang-tidy found problems in src/" >&2
    exit 1
fi
echo "clang-tidy: no findings in src/"
