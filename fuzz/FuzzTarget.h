// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

// The entry point libFuzzer calls with each input, which every fuzz target defines once;
// without QUORVANE_FUZZ, ReplayMain.cpp calls it with the saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
