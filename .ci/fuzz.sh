#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (the `fuzz` preset, in build-fuzz/), and runs each for a
# while from its seed corpus.
# QUORVANE_FUZZ_SECONDS sets the time per target (20 by default); the inputs the
# fuzzer adds go to the build folder, never into fuzz/corpus/. A failing input is left
# in the build folder as crash-<hash> (and printed in base64 by libFuzzer).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${QUORVANE_FUZZ_SECONDS:-20}"

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev cmake ninja-build \
    libcli11-dev nlohmann-json3-dev libxml2-dev \
    libtsk-dev libqcow-dev libvhdi-dev libvmdk-dev

cd "$root"
cmake --preset fuzz
cmake --build --preset fuzz

for corpus in "$root"/fuzz/corpus/*/; do
    name="$(basename "$corpus")"
    work="$build/fuzz-work/$name"
    mkdir -p "$work"
    echo "== Fuzzing $name for ${seconds} s"
    "$build/fuzz/quorvane_fuzz_$name" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-work/$name-" \
        "$work" "$corpus" 2>"$build/fuzz-work/$name.log" ||
        {
            tail -n 60 "$build/fuzz-work/$name.log"
            echo "fuzz target $name failed; its input is in $build/fuzz-work/" >&2
            exit 1
        }
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' \
        "$build/fuzz-work/$name.log"
done
