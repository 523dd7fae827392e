#pragma once

#include <cstdint>
#include <string_view>

#include "model/DirEntry.h"
#include "model/RecordList.h"

namespace quorvane {

// Appends one DirEntry for each file matching `name` (trailing spaces ignored; "*" and
// "?" allowed) whose attributes, restricted to read-only, hidden, system and directory,
// are all clear or share a bit with `mask`. Nothing matching leaves the list as it was.
void ListDirectory(RecordList<DirEntry>& list, std::string_view name, std::uint8_t mask);

}  // namespace quorvane
