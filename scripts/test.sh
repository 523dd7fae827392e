#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Installs what is missing, builds Quorvane with warnings as errors and runs the whole
# test suite (the windows run offscreen, no display needed).
#
#     bash scripts/test.sh [PRESET]
#
# builds and tests one configuration of CMakePresets.json into build-PRESET/: `test` by
# default (optimised with debug information, with the windows and the benchmarks);
# CI also runs `sanitize`, `scalar` and `clang` this way.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-test}"

bash "$root/scripts/setup.sh"

# Formatting, and each file's licence line, are part of the check.
cd "$root"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
bash "$root/scripts/spdx.sh" --check

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
