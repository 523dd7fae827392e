# SPDX-License-Identifier: MIT

# The compiler warnings of every target of ours (src/, tests/, bench/, fuzz/), in one
# place: each target links quorvane_warnings PRIVATE. Third-party headers (Qt, GoogleTest,
# Google Benchmark, CLI11, nlohmann-json, dtl) come in as system includes, so these
# warnings stop at our own code. QUORVANE_WERROR turns them into errors, as CI builds.
add_library(quorvane_warnings INTERFACE)

# Both compilers. -Wconversion and -Wsign-conversion: a narrowing or a change of sign is
# a cast, where the value is known to fit, or a type that holds it.
target_compile_options(quorvane_warnings INTERFACE
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow
    -Wconversion
    -Wsign-conversion
    -Wold-style-cast
    -Wcast-qual
    -Wnon-virtual-dtor
    -Woverloaded-virtual
    -Wformat=2
    -Wimplicit-fallthrough
    -Wmisleading-indentation
    -Wdouble-promotion
    -Wextra-semi
    -Wzero-as-null-pointer-constant
    -Wredundant-decls
    -Wmissing-declarations)
# GCC's own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(quorvane_warnings INTERFACE
        -Wduplicated-cond
        -Wduplicated-branches
        -Wlogical-op)
endif()
# Left off: -Wuseless-cast (the casts to int64_t, off_t and ssize_t that are no-ops on
# 64-bit Linux are conversions on Windows), -Wnull-dereference (GCC 12 reports
# "potential" ones inside libstdc++ and Qt's inline code at -O2) and -Wcast-align=strict
# (the SSE2 scans' unaligned loads cast char pointers to __m128i pointers on purpose).

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above
    # (GCC bug 105651).
    target_compile_options(quorvane_warnings INTERFACE -Wno-restrict)
endif()
if(QUORVANE_WERROR)
    target_compile_options(quorvane_warnings INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang 14 takes the 0 that a defaulted operator<=> compares with for a null pointer.
    target_compile_options(quorvane_warnings INTERFACE -Wno-zero-as-null-pointer-constant)
endif()
