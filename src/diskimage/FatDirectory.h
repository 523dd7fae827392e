// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace quorvane::diskimage {

// One file or folder of a FAT directory, as its entry holds it.
struct FatEntry {
    std::string Name;       // the long name where there is one, else the 8.3 name as shown
    std::string ShortName;  // the 8.3 name, "BOOTLOG.TXT"
    std::uint8_t Attributes =
        0;  // read-only 0x01, hidden 0x02, system 0x04, folder 0x10, archive 0x20
    std::uint32_t Size = 0;
    std::uint16_t Date = 0;  // the modification's local date and time in the DOS form
    std::uint16_t Time = 0;
};

// The entries of a directory from its raw bytes (32 per entry): deleted entries, volume
// labels and the "." and ".." of a folder left out, long names joined from their parts
// (a long name whose checksum does not match its 8.3 entry is ignored, as Windows does).
// Names are in code page 1252; a character of a long name that has none is "?". Stops at
// the first never-used entry.
std::vector<FatEntry> ParseDirectory(std::span<const unsigned char> bytes);

// The 8.3 name of the 11-byte name field: "BOOTLOG.TXT".
std::string ShortNameOf(const unsigned char* field);

// The local date and time of the DOS form; fields out of range (a month 0, say) are
// brought into it, to the nearest valid value.
platform::LocalDateTime DosDateTime(std::uint16_t date, std::uint16_t time);

}  // namespace quorvane::diskimage
