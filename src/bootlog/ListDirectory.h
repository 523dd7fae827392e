// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

#include "model/DirEntry.h"
#include "model/RecordList.h"

namespace quorvane {

// Appends one DirEntry for each file matching `name` (trailing spaces ignored; "*" and
// "?" allowed) whose attributes, restricted to read-only, hidden, system and directory,
// are all clear or share a bit with `mask`. Nothing matching leaves the list as it was.
// The result is that of the list's Append: 8 "Insufficient Memory" when a file could not
// be added, and the list then holds the files before it.
[[nodiscard]] int ListDirectory(RecordList<DirEntry>& list, std::string_view name,
                                std::uint8_t mask);

}  // namespace quorvane
