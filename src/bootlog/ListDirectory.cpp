// SPDX-License-Identifier: MIT

#include "bootlog/ListDirectory.h"

#include <vector>

#include "model/ErrorCodes.h"
#include "model/FixedText.h"
#include "platform/FileSystem.h"

namespace quorvane {

namespace {

// The bits that decide whether a file is listed; the archive bit plays no part.
constexpr std::uint8_t Selecting =
    attrib::ReadOnly | attrib::Hidden | attrib::System | attrib::Directory;

}  // namespace

int ListDirectory(RecordList<DirEntry>& list, std::string_view name, std::uint8_t mask) {
    std::vector<platform::FoundFile> found;
    const auto hiddenAndSystem = (mask & (attrib::Hidden | attrib::System)) != 0
                                     ? platform::HiddenAndSystem::Listed
                                     : platform::HiddenAndSystem::Skipped;
    platform::FindFiles(TrimTrailingSpaces(name), hiddenAndSystem, found);

    for (const platform::FoundFile& file : found) {
        const std::uint8_t selecting = file.Attributes & Selecting;
        if (selecting != 0 && (selecting & mask) == 0) {
            continue;
        }
        DirEntry& entry = list.Buffer;
        entry.Name.Assign(file.ShortName.empty() ? file.Name : file.ShortName);
        const platform::LocalDateTime& m = file.Modified;
        entry.Date = DayNumber::FromDate({m.Year, m.Month, m.Day});
        // The directory keeps seconds in two-second steps: round down to an even second.
        entry.Time = TimeValue::FromClock({m.Hour, m.Minute, m.Second - m.Second % 2, 0});
        entry.Size = file.Size;
        entry.Attrib = file.Attributes & attrib::Kept;
        if (const int code = list.Append(); code != error::None) {
            return code;
        }
    }
    return error::None;
}

}  // namespace quorvane
