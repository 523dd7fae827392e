#!/usr/bin/env bash
# Installs what is missing, builds Quorvane with warnings as errors and runs the whole
# test suite (the windows run offscreen, no display needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVANE_TEST_BUILD:-$root/build-test}"

bash "$root/scripts/setup.sh"

# Formatting is part of the check.
cd "$root"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_WERROR=ON \
    -DQUORVANE_BUILD_UI=ON -DQUORVANE_BUILD_BENCH=ON -DQUORVANE_SANITIZE=OFF "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
