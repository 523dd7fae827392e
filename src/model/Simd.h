// SPDX-License-Identifier: MIT

#pragma once

// Whether the byte scans use their SSE2 versions: wherever the compiler targets SSE2
// (every x86-64 build), unless QUORVANE_SCALAR is defined. The plain loops are what
// every other processor runs; the QUORVANE_SCALAR build keeps them compiled and tested
// on x86-64 too.
#if defined(__SSE2__) && !defined(QUORVANE_SCALAR)
#define QUORVANE_SSE2 1
#else
#define QUORVANE_SSE2 0
#endif
