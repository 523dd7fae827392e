// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bootlog/ReadLog.h"
#include "model/LogEntry.h"
#include "support/CoreFixture.h"
#include "support/TempDir.h"

namespace quorvane::test {

// An exact Duration as text with its sign and all four decimals: "-2.0000".
inline std::string DurationText(Duration d) {
    const std::int64_t v = d.TenThousandths();
    const std::int64_t m = v < 0 ? -v : v;
    std::string decimals = std::to_string(m % 10000);
    decimals.insert(0, 4 - decimals.size(), '0');
    return (v < 0 ? "-" : "") + std::to_string(m / 10000) + "." + decimals;
}

// One entry as "Time | Duration | Event", the event without its trailing spaces.
inline std::string EntryText(const LogEntry& e) {
    return std::to_string(e.Time) + " | " + DurationText(e.Duration) + " | " +
           std::string(e.Event.Trimmed());
}

inline std::vector<std::string> Render(const LogEntryList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 1; i <= list.Count(); ++i) {
        lines.push_back(EntryText(list.At(RowNumber(static_cast<std::int64_t>(i)))));
    }
    return lines;
}

// The core fixture and a temporary folder for the log files.
class ReaderFixture : public CoreFixture {
  protected:
    TempDir dir;

    // Writes `bytes` as the log, names it in LogFileName and sets LogFileSize as the
    // check before a read would.
    std::string WriteLog(std::string_view bytes, std::string_view name = "bootlog.txt") {
        const std::string path = dir.Write(name, bytes);
        program.LogFileName.Assign(path);
        state.LogFileSize = static_cast<std::int64_t>(bytes.size());
        return path;
    }

    std::vector<std::string> ReadBytes(std::string_view bytes) {
        WriteLog(bytes);
        ReadLog(ctx);
        return Render(state.LogQueue);
    }

    // Progress points at every clock reading.
    void EveryReadingIsAProgressPoint() {
        state.ProgressMark = TimeValue(0);
        clock.Step = 100;
    }
};

}  // namespace quorvane::test
