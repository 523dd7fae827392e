// SPDX-License-Identifier: MIT

// The reader when the log does not fit in memory: a child process runs it under a limit
// on its address space, so that storing an entry fails for real.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bootlog/HexToTicks.h"
#include "bootlog/ReadLog.h"
#include "support/AddressSpace.h"
#include "support/ReadLogFixture.h"

namespace quorvane::test {
namespace {

constexpr int LineCount = 500'000;
constexpr std::size_t Headroom = std::size_t{16} << 20;  // far less than the log needs

std::string EventOfLine(int i) {
    char text[80];
    std::snprintf(text, sizeof text, " LoadSuccess    = C:\\WINDOWS\\SYSTEM\\VMM32\\VXD%06d.VXD",
                  i);
    return text;
}

std::string LargeLog() {
    std::string log;
    char stamp[16];
    for (int i = 0; i < LineCount; ++i) {
        std::snprintf(stamp, sizeof stamp, "[%08X]", 0x100 + i);
        log += stamp;
        log += EventOfLine(i);
        log += "\r\n";
    }
    return log;
}

class ReadLogMemoryTest : public ReaderFixture {
  protected:
    RoomyWindow roomy;
    Context roomyCtx = ContextWith(roomy);
};

// The StopBox says "Insufficient Memory"; Ignore ends the read with the entries stored
// so far, which are the file's first lines, each whole, even though the box got the
// memory back; Abort ends the program there.
TEST_F(ReadLogMemoryTest, AnEntryThatCannotBeStoredShowsTheStopBoxAndEndsTheRead) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    WriteLog(LargeLog());
    for (const StopAnswer answer : {StopAnswer::Ignore, StopAnswer::Abort}) {
        const auto readUnderLimit = [&] {
            roomy.StopAnswers = {answer};
            ChildChecks checks;
            LimitAddressSpace(Headroom);
            bool ended = false;
            try {
                ReadLog(roomyCtx);
            } catch (const ProgramEnded&) {
                ended = true;
            }
            checks.Expect(roomy.StopMessages == std::vector<std::string>{"Insufficient Memory"},
                          "one StopBox, Insufficient Memory");
            checks.Expect(ended == (answer == StopAnswer::Abort), "Abort, and only Abort, ends");
            const LogEntryList& log = state.LogQueue;
            checks.Expect(log.Count() > 0 && log.Count() < LineCount, "a part of the log stored");
            for (std::size_t row = 1; row <= log.Count(); ++row) {
                const LogEntry& entry = log.At(RowNumber(static_cast<std::int64_t>(row)));
                const int line = static_cast<int>(row) - 1;
                if (entry.Event.Trimmed() != EventOfLine(line) || !entry.Timed ||
                    entry.Time !=
                        (0x100 + line) * TickHundredthsNumerator / TickHundredthsDenominator) {
                    checks.Expect(false, "entry " + std::to_string(row) + " is its line");
                    break;
                }
            }
            if (answer == StopAnswer::Ignore) {
                // Buffer holds the record of the line that could not be stored, as the
                // list's Append was given it.
                const int notStored = static_cast<int>(log.Count());
                checks.Expect(log.Buffer.Event.Trimmed() == EventOfLine(notStored) &&
                                  log.Buffer.Time == (0x100 + notStored) * TickHundredthsNumerator /
                                                         TickHundredthsDenominator &&
                                  log.Buffer.Duration.IsZero() && log.Buffer.Timed,
                              "Buffer is the line not stored");
                // The closing steps of every read.
                checks.Expect(roomy.StatusText == "Reading log file 100%", "100% shown");
                checks.Expect(!roomy.TimerPeriods.empty() && roomy.TimerPeriods.back() == 0,
                              "timer stopped");
                checks.Expect(
                    !roomy.Cursors.empty() && roomy.Cursors.back() == ProgramCursor::Arrow,
                    "arrow cursor");
                checks.Expect(roomy.Notices.empty(), "no other box");
            }
            checks.Exit();
        };
        EXPECT_EXIT(readUnderLimit(), ::testing::ExitedWithCode(0), "")
            << (answer == StopAnswer::Abort ? "Abort" : "Ignore");
    }
}

}  // namespace
}  // namespace quorvane::test
