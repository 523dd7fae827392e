// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/LogEntry.h"
#include "support/CoreFixture.h"
#include "support/Entries.h"
#include "support/TempDir.h"
#include "views/SaveAsText.h"
#include "views/ValueFormats.h"

namespace quorvane::test {

// The core fixture with ways to fill the lists and read the shown list back.
class ViewsTest : public CoreFixture {
  protected:
    void FillLog(const std::vector<LogEntry>& entries) {
        for (const LogEntry& entry : entries) {
            state.LogQueue.Buffer = entry;
            ASSERT_EQ(state.LogQueue.Append(), error::None);
        }
    }
    void FillView(const std::vector<LogEntry>& entries) {
        for (const LogEntry& entry : entries) {
            state.ViewQueue.Buffer = entry;
            ASSERT_EQ(state.ViewQueue.Append(), error::None);
        }
    }

    // The list as a person reads it: one "Time | Duration | Event" line per row, in the
    // list's own forms, the event without its trailing spaces.
    std::string Rendered() const {
        std::string text;
        for (std::size_t row = 1; row <= state.ViewQueue.Count(); ++row) {
            const LogEntry& entry = state.ViewQueue.At(RowNumber(static_cast<std::int64_t>(row)));
            text += FormatTimeOfDay(entry.Time, Zero::AsSpaces) + " | " +
                    FormatDuration(entry.Duration, 3, Zero::AsSpaces) + " | " +
                    std::string(entry.Event.Trimmed()) + "\n";
        }
        return text;
    }

    // Just the event texts of the rows, one per line.
    std::string Events() const {
        std::string text;
        for (std::size_t row = 1; row <= state.ViewQueue.Count(); ++row) {
            text +=
                std::string(
                    state.ViewQueue.At(RowNumber(static_cast<std::int64_t>(row))).Event.Trimmed()) +
                "\n";
        }
        return text;
    }
};

// The views fixture with a folder to write the list into.
class SaveAsFixture : public ViewsTest {
  protected:
    TempDir dir;

    // Save As, answering the dialog with `path`.
    void SaveTo(const std::string& path) {
        window.SaveAnswers.emplace_back(path);
        SaveAsText(ctx);
    }
};

}  // namespace quorvane::test
