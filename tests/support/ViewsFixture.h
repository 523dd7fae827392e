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
#include "support/ShownRows.h"
#include "support/TempDir.h"
#include "views/SaveAsText.h"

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

    // The shown list as a person reads it (ShownRows), each row followed by a newline.
    std::string Rendered() const {
        std::string text;
        for (const std::string& row : ShownRows(state.ViewQueue)) {
            text += row + "\n";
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
