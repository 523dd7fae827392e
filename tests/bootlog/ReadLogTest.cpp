// SPDX-License-Identifier: MIT

#include "bootlog/ReadLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bootlog/HexToTicks.h"
#include "model/FixedText.h"
#include "platform/Clock.h"
#include "state/Context.h"
#include "support/ExpectedTexts.h"
#include "support/LineRules.h"
#include "support/ReadLogFixture.h"

namespace quorvane::test {
namespace {

using namespace std::string_view_literals;
using Lines = std::vector<std::string>;

class ReadLogTest : public ReaderFixture {};

// ---------------------------------------------------------------------------------------
// Times, durations and events.

struct ReadCase {
    std::string Name;
    std::string Bytes;
    Lines Expected;  // "Time | Duration | Event"
};

TEST_F(ReadLogTest, TurnsLinesIntoEntriesByTheRules) {
    const ReadCase cases[] = {
        {"worked example",
         "[00000100] A\r\n[00000112] B\r\nC\r\n[00000136] D\r\n",
         {"1422 | 1.0000 |  A", "1522 | 0.0000 |  B", "1522 | 2.0000 | C (time estimated)",
          "1722 | 0.0000 |  D"}},
        {"untimed first line: its duration counts from midnight",
         "Start\r\n[00000024] T\r\n",
         {"0 | 2.0000 | Start (time estimated)", "200 | 0.0000 |  T"}},
        {"a count that restarts gives a negative duration",
         "[00000100] A\r\n[00000112] B\r\n[00000001] C\r\n",
         {"1422 | 1.0000 |  A", "1522 | -15.1667 |  B", "5 | 0.0000 |  C"}},
        {"invalid hex after the bracket: previous time, no estimate mark",
         "[00000100] A\r\n[XYZ00000] bad\r\n[00000112] B\r\n",
         {"1422 | 0.0000 |  A", "1422 | 1.0000 |  bad", "1522 | 0.0000 |  B"}},
        {"a zero tick field counts as no stamp",
         "[00000100] A\r\n[00000000] zero\r\n[00000112] B\r\n",
         {"1422 | 0.0000 |  A", "1422 | 1.0000 |  zero", "1522 | 0.0000 |  B"}},
        {"an empty line",
         "[00000100] A\r\n\r\n[00000112] B\r\n",
         {"1422 | 0.0000 |  A", "1422 | 1.0000 |  (time estimated)", "1522 | 0.0000 |  B"}},
        {"the tick field may end in spaces; a short line is padded",
         "[12      ] x\r\n[00000024\r\n",
         {"100 | 1.0000 |  x", "200 | 0.0000 | "}},
        {"the character after the tick field is ignored",
         "[00000012)event\r\n",
         {"100 | 0.0000 | event"}},
        {"one tick is 1/18 second, stored rounded",
         "[00000012] a\r\n[00000013] b\r\n[00000213] c\r\n",
         {"100 | 0.0556 |  a", "105 | 28.4444 |  b", "2950 | 0.0000 |  c"}},
        {"a last line without CR LF is read",
         "[00000012] a\r\nlast",
         {"100 | 0.0000 |  a", "100 | 0.0000 | last (time estimated)"}},
        {"trailing spaces of an untimed line go before the mark",
         "text   \t\r\n[00000012] a\r\n",
         {"0 | 1.0000 | text (time estimated)", "100 | 0.0000 |  a"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        window = FakeWindow();
        window.KeyCode = &program.KeyCode;
        EXPECT_EQ(ReadBytes(c.Bytes), c.Expected);
        EXPECT_TRUE(window.Notices.empty());
    }
}

TEST_F(ReadLogTest, EventKeepsCharacters11To128AndIsPaddedTo200) {
    const std::string longText(200, 'x');
    ReadBytes("[00000012]" + longText + "\r\nU" + std::string(126, 'y') + "z" + longText + "\r\n");
    ASSERT_EQ(state.LogQueue.Count(), 2u);
    const LogEntry& timed = state.LogQueue.At(RowNumber(1));
    EXPECT_EQ(timed.Event.View(), std::string(118, 'x') + std::string(82, ' '));
    // An untimed line keeps all 128 characters and the mark still fits.
    const LogEntry& untimed = state.LogQueue.At(RowNumber(2));
    EXPECT_EQ(untimed.Event.Trimmed(), "U" + std::string(126, 'y') + "z (time estimated)");
}

TEST_F(ReadLogTest, BigTickValuesNeverOverflow) {
    EXPECT_EQ(ReadBytes("[1709C4A8] a\r\n[7FFFFFFF] b\r\n[80000000] c\r\n[FFFFFFFF] d\r\n"),
              (Lines{
                  // 0x1709C4A8 * 5.556 no longer fits in 32 bits.
                  "2147483651 | 31528.3889 |  a",
                  // 0x7FFFFFFF to 0x80000000 is one tick across the 32-bit wrap.
                  "11931419142 | 0.0556 |  b",
                  // 0x80000000 to -1 is 2^31 - 1 ticks: the lowest five integer digits.
                  "-11931419148 | 4647.0556 |  c",
                  // -1 ticks: -5.556, truncated toward zero.
                  "-5 | 0.0000 |  d",
              }));
}

TEST_F(ReadLogTest, HugeTickDifferencesKeepTheLowestFiveIntegerDigits) {
    // 0 to 0x80000000 is -2^31 ticks: -119304647.1111 s, of which 04647.1111 remain.
    // 0x80000000 to 0x7FFFFFFF wraps to -1 tick.
    EXPECT_EQ(ReadBytes("x\r\n[80000000] a\r\n[7FFFFFFF] b\r\n"),
              (Lines{"0 | -4647.1111 | x (time estimated)", "-11931419148 | -0.0556 |  a",
                     "11931419142 | 0.0000 |  b"}));
}

// Which entries came from timed lines, "T" or "-" for each entry in list order.
std::string TimedFlags(const LogEntryList& list) {
    std::string flags;
    for (std::size_t i = 1; i <= list.Count(); ++i) {
        flags += list.At(RowNumber(static_cast<std::int64_t>(i))).Timed ? 'T' : '-';
    }
    return flags;
}

// A line is timed when it has a valid, non-zero tick stamp of its own, whatever its text
// says; every other line is untimed, whatever time it was given.
TEST_F(ReadLogTest, TimedIsALineWithAValidStampOfItsOwn) {
    const std::pair<std::string, std::string> cases[] = {
        {"[00000100] A\r\nB\r\n[00000112] C\r\n", "T-T"},
        // The text is the line's own: it says nothing about the stamp.
        {"[00000100] Load (time estimated)\r\n(time estimated)\r\n", "T-"},
        // A stamp that is not hexadecimal, or is zero, is no stamp.
        {"[00000100] A\r\n[0000XY12] bad\r\n[00000000] zero\r\n[ 0000001] space\r\n", "T---"},
        {"Before\r\n[00000012] a\r\n\r\n[", "-T--"},
        // Times of the wide form: beyond the narrow one's 46 hours, or negative.
        {"[7FFFFFFF] far\r\n[FFFFFFFF] negative\r\nx\r\n", "TT-"},
    };
    for (const auto& [bytes, flags] : cases) {
        SCOPED_TRACE(bytes);
        ReadBytes(bytes);
        EXPECT_EQ(TimedFlags(state.LogQueue), flags);
        // The read records whether the log was invalid: no line had a valid stamp.
        EXPECT_EQ(state.LogInvalid, flags.find('T') == std::string::npos);
    }
}

TEST_F(ReadLogTest, NoTimedLineGivesTimeZeroAndTheInvalidFileNotice) {
    EXPECT_EQ(ReadBytes("Hello\r\n[zzzzzzzz] no\r\n\r\n"),
              (Lines{"0 | 0.0000 | Hello (time estimated)", "0 | 0.0000 |  no",
                     "0 | 0.0000 |  (time estimated)"}));
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "Invalid file?");
    EXPECT_EQ(window.Notices[0].Text, InvalidFileText);
    EXPECT_TRUE(state.LogInvalid);
}

// ---------------------------------------------------------------------------------------
// Any bytes are valid input.

TEST_F(ReadLogTest, AnyBytesGiveTheEntriesTheRulesSay) {
    const ReadCase cases[] = {
        {"NUL and bytes above 127 are kept",
         std::string("[00000012] \0\x80\xFF\r\n\xE9t\xE9\0\r\n"sv),
         {std::string("100 | 0.0000 |  \0\x80\xFF"sv),
          std::string("100 | 0.0000 | \xE9t\xE9\0 (time estimated)"sv)}},
        {"a NUL in the tick field spoils the stamp",
         std::string("[0000\0"
                     "001] a\r\n"sv),
         {"0 | 0.0000 |  a"}},
        {"Ctrl-Z inside a line ends its record; the next starts after it",
         "ab\x1A"
         "cd\r\n",
         {"0 | 0.0000 | ab (time estimated)", "0 | 0.0000 | cd (time estimated)"}},
        {"Ctrl-Z at the start of a line ends the file",
         "[00000012] a\r\n\x1A[00000024] b\r\n",
         {"100 | 0.0000 |  a"}},
        {"lines ended by LF alone, as a copy through git or dos2unix leaves them",
         "[00000012] a\n" + std::string(100, 'b') + "\n[00000024] c\n",
         {"100 | 0.0000 |  a", "100 | 1.0000 | " + std::string(100, 'b') + " (time estimated)",
          "200 | 0.0000 |  c"}},
        {"a CR LF in the first 64 KiB: a line feed is an ordinary character",
         std::string(100, 'a') + "\n" + std::string(100, 'b') + "\r\n",
         {"0 | 0.0000 | " + std::string(100, 'a') + "\n" + std::string(27, 'b') +
          " (time estimated)"}},
        {"a lone CR is an ordinary character", "[00000012] A\rB\r\n", {"100 | 0.0000 |  A\rB"}},
        {"a bracket alone", "[\r\n", {"0 | 0.0000 | "}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadBytes(c.Bytes), c.Expected);
    }
}

TEST_F(ReadLogTest, RandomBinaryNeverCrashesAndKeepsItsStamps) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(4096 + static_cast<std::size_t>(round) * 517, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(byte(random));
            if (c == '\x1A') {
                c = '[';  // keep the file going to its end
            }
        }
        // Stamps among the noise, each right after a CR LF: whatever came before, the
        // CR LF ends that line (or its skipped remainder), so each begins a record.
        std::size_t stamps = 0;
        for (std::size_t at = 0; at + 14 < bytes.size(); at += 300) {
            bytes.replace(at, 12, "\r\n[0000A2F1]");
            ++stamps;
        }
        ReadBytes(bytes);
        ASSERT_GE(state.LogQueue.Count(), stamps + 1);
        // The file begins with an empty line, 41713 ticks before the first stamp.
        EXPECT_EQ(EntryText(state.LogQueue.At(RowNumber(1))), "0 | 2317.3889 |  (time estimated)");
        for (std::size_t row = 2; row <= state.LogQueue.Count(); ++row) {
            const LogEntry& e = state.LogQueue.At(RowNumber(static_cast<std::int64_t>(row)));
            EXPECT_EQ(e.Time, 231757) << row;
            EXPECT_TRUE(e.Duration.IsZero()) << row;
        }
        EXPECT_TRUE(window.Notices.empty());
    }
}

// ---------------------------------------------------------------------------------------
// The reader's own road against reading through the list's Buffer.

// The entries of those records through the list's Buffer: each line's entry made in Buffer, its
// tick field read digit by digit, appended with Append; each tick difference written
// to the entry before with Put.
void ReadThroughBuffer(std::string_view bytes, LogEntryList& list) {
    std::int32_t previousTicks = 0;
    bool first = true;
    for (const std::string& record : test::RecordsByTheRules(bytes)) {
        const bool bracketed = record[0] == '[';
        std::int32_t ticks =
            bracketed ? test::TicksByTheRules(std::string_view(record).substr(1, 8)) : 0;
        const bool timed = ticks != 0;
        if (timed) {
            const auto delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) -
                                                         static_cast<std::uint32_t>(previousTicks));
            if (!first && delta != 0) {
                const std::int64_t size = delta < 0 ? -std::int64_t{delta} : std::int64_t{delta};
                const std::int64_t rounded = (size * 10000 + 9) / 18;
                list.Buffer.Duration = Duration::FromTenThousandths(delta < 0 ? -rounded : rounded);
                ASSERT_EQ(list.Put(), 0);
            }
            previousTicks = ticks;
        } else {
            ticks = previousTicks;
        }
        list.Buffer.Time = std::int64_t{ticks} * 5556 / 1000;
        list.Buffer.Duration = Duration();
        list.Buffer.Timed = timed;
        list.Buffer.Event.Assign(bracketed ? record.substr(10)
                                           : std::string(TrimTrailingSpaces(record)) +
                                                 " (time estimated)");
        ASSERT_EQ(list.Append(), 0);
        first = false;
    }
}

TEST_F(ReadLogTest, EntriesAndBufferAreThoseOfReadingThroughBufferWhereverALineFalls) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) {
        everyByte += static_cast<char>(c);
    }
    const std::pair<std::string_view, std::string> cases[] = {
        {"bad hex", "[0000XY12] bad\r\n[0000001g] lower g\r\n[ 0000001] space first\r\n"},
        {"tabs", "[00000020]\tA\tB\r\n\tlead\t\r\n[000\t0021] tab in the stamp\r\n"},
        {"lone CRs", "[00000021] A\rB\r\n\r\r\r\n[00000022]\r\r\n"},
        {"long lines", "[00000022] " + std::string(200, 'z') + "\r\n" + std::string(300, 'q') +
                           "\r\n" + std::string(127, 'r') + "\r\n" + std::string(128, 's') +
                           "\r\n" + std::string(129, 't') + "\r\n"},
        {"every byte value", "[00000023] " + everyByte + "\r\n" + everyByte + "\r\n"},
        {"ticks jumping to the wide form",
         "[00000001] a\r\n[7FFFFFF0] b\r\n[00000002] c\r\n[FFFFFFFF] d\r\n[00000003] e\r\n"},
        {"trailing spaces", "plain   \r\n[00000024] spaced    \r\n[00000025]   \r\n[0000\r\n"},
        {"Ctrl-Z ending a record",
         "[00000026] ab\x1A"
         "cd\r\n[00000027] \x1A\r\n"},
        {"Ctrl-Z ending the file", "[00000028] a\r\n\x1A[00000029] never read\r\n"},
        {"no final line end", "[0000002A] last"},
    };
    // Where the case begins: from well before the end of the reader's first 64 KiB to
    // past it, so that each of its lines lies before, across and after a refill.
    constexpr std::size_t Refill = 64 * 1024;
    const std::size_t shifts[] = {0, 1, 2, 3, 9, 10, 11, 12, 64, 127, 128, 129, 130, 131, 300};
    // Each case also with its lines ended by LF alone, which then end the lines.
    const auto withLineEnd = [](std::string text, std::string_view lineEnd) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + lineEnd.size())) {
            text.replace(at, 2, lineEnd);
        }
        return text;
    };
    for (const std::string_view lineEnd : {"\r\n", "\n"})
        for (const auto& [name, caseBytes] : cases) {
            const std::string bytes = withLineEnd(caseBytes, lineEnd);
            for (const std::size_t shift : shifts) {
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(shift) +
                             " bytes before 64 KiB, lines ended by " +
                             (lineEnd.size() == 1 ? "LF" : "CR LF"));
                const std::size_t start = Refill - shift;
                std::string log;
                while (log.size() + 16 + 14 <= start) {
                    log += "[00000010] fill";
                    log += lineEnd;
                }
                log += std::string(start - log.size() - lineEnd.size(), 'f');
                log += lineEnd;
                ASSERT_EQ(log.size(), start);
                log += bytes;
                if (!bytes.ends_with("last")) {
                    log += withLineEnd("[00000040] after\r\n[00000041] end, no CR LF", lineEnd);
                }
                if (bytes.find("\r\n") == std::string::npos) {
                    ASSERT_EQ(test::LineFeedEndsLinesByTheRules(log), lineEnd.size() == 1);
                }

                LogEntryList throughBuffer;
                ReadThroughBuffer(log, throughBuffer);
                // Whenever the window may look, Buffer is the copy of the last entry read.
                state.ProgressMark = TimeValue(0);
                clock.Step = 7;
                std::size_t looks = 0;
                window.DuringNestedHandling = [this, &looks] {
                    LogEntryList& list = state.LogQueue;
                    if (list.Count() > 0) {
                        ++looks;
                        ASSERT_EQ(list.Current().Value(), static_cast<std::int64_t>(list.Count()));
                        EXPECT_EQ(EntryText(list.Buffer), EntryText(list.At(list.Current())));
                        EXPECT_EQ(list.Buffer.Event, list.At(list.Current()).Padded().Event);
                    }
                };
                const Lines read = ReadBytes(log);
                EXPECT_GT(looks, 0u);
                EXPECT_EQ(read, Render(throughBuffer));
                EXPECT_EQ(TimedFlags(state.LogQueue), TimedFlags(throughBuffer));
                EXPECT_EQ(state.LogQueue.Buffer.Timed, throughBuffer.Buffer.Timed);
                EXPECT_EQ(state.LogQueue.Current(), throughBuffer.Current());
                EXPECT_EQ(EntryText(state.LogQueue.Buffer), EntryText(throughBuffer.Buffer));
                EXPECT_EQ(state.LogQueue.Buffer.Event, throughBuffer.Buffer.Event);

                // The same with the system's clock, which the reader reads once for a run
                // of lines.
                window.DuringNestedHandling = nullptr;
                platform::SystemClock systemClock;
                ReadLog(Context{state, program, window, systemClock});
                EXPECT_EQ(Render(state.LogQueue), Render(throughBuffer));
                EXPECT_EQ(TimedFlags(state.LogQueue), TimedFlags(throughBuffer));
                EXPECT_EQ(EntryText(state.LogQueue.Buffer), EntryText(throughBuffer.Buffer));
            }
        }
}

// ---------------------------------------------------------------------------------------
// Progress, Esc and close requests.

TEST_F(ReadLogTest, ProgressShowsThePercentageReadAtEachProgressPoint) {
    // The first line takes 1000 of the file's 4096 bytes.
    const std::string first = "[00000012]" + std::string(988, 'a') + "\r\n";
    const std::string second = "[00000024]" + std::string(3084, 'b') + "\r\n";
    ASSERT_EQ(first.size() + second.size(), 4096u);
    EveryReadingIsAProgressPoint();
    ReadBytes(first + second);
    EXPECT_EQ(window.StatusHistory, (Lines{"Reading log file 0%", "Reading log file 24%",
                                           "Reading log file 100%", "Reading log file 100%"}));
    EXPECT_EQ(window.NestedHandlings, 3);
    EXPECT_EQ(state.LogQueue.Count(), 2u);
}

TEST_F(ReadLogTest, ProgressPointsFallOnlyEvery20Hundredths) {
    state.ProgressMark = TimeValue(0);
    clock.Now = TimeValue(1000);
    clock.Step = 1;  // each reading one hundredth later
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        bytes += "[00000012] line\r\n";
    }
    ReadBytes(bytes);
    // One reading per line: 1000 is the first, the mark becomes 1000 + 20, and each
    // later point needs 21 more readings.
    EXPECT_EQ(window.NestedHandlings, 5);
    EXPECT_EQ(state.LogQueue.Count(), 100u);
}

TEST_F(ReadLogTest, TheMarkCountsFromTheReadingThatMadeTheProgressPoint) {
    // The first event handling lasts ten seconds (the window was being moved). The mark
    // counts from the reading taken before it, which the next line's reading has long
    // passed: that line is a progress point too.
    state.ProgressMark = TimeValue(0);
    clock.Now = TimeValue(1000);
    clock.Step = 1;
    window.DuringNestedHandling = [this] {
        if (window.NestedHandlings == 1) {
            clock.Now = TimeValue(clock.Now.Value() + 1000);
        }
    };
    std::string bytes;
    for (int i = 0; i < 10; ++i) {
        bytes += "[00000012] line\r\n";
    }
    ReadBytes(bytes);
    EXPECT_EQ(window.NestedHandlings, 2);
    EXPECT_EQ(state.ProgressMark, TimeValue(2001 + 20));
    EXPECT_EQ(state.LogQueue.Count(), 10u);
}

TEST_F(ReadLogTest, WindowStateAroundTheRead) {
    EveryReadingIsAProgressPoint();
    ReadBytes("[00000012] a\r\n");
    EXPECT_EQ(window.Cursors,
              (std::vector<ProgramCursor>{ProgramCursor::Busy, ProgramCursor::Arrow}));
    EXPECT_EQ(window.TimerPeriods, (std::vector<int>{1, 0}));
    EXPECT_EQ(window.Redraws, 1);
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
}

TEST_F(ReadLogTest, EscStopsTheReadWithTheLinesReadSoFar) {
    EveryReadingIsAProgressPoint();
    window.NestedScript = {FakeWindow::NestedEvent::None, FakeWindow::NestedEvent::None,
                           FakeWindow::NestedEvent::EscClose};
    EXPECT_EQ(ReadBytes("[00000012] a\r\n[00000024] b\r\n[00000036] c\r\n[00000048] d\r\n"),
              (Lines{"100 | 1.0000 |  a", "200 | 0.0000 |  b"}));
    EXPECT_TRUE(state.ReadAborted);
    EXPECT_FALSE(state.CloseRequested);
    EXPECT_EQ(window.ClosesCancelled, 1);
    EXPECT_EQ(window.ClosesAllowed, 0);
    EXPECT_EQ(program.KeyCode, 0);  // a later close is not taken for Esc
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
    EXPECT_EQ(window.TimerPeriods.back(), 0);
    EXPECT_EQ(window.Cursors.back(), ProgramCursor::Arrow);
    EXPECT_TRUE(window.Notices.empty());

    // The next read starts afresh.
    window.NestedScript.clear();
    ReadLog(ctx);
    EXPECT_FALSE(state.ReadAborted);
    EXPECT_EQ(state.LogQueue.Count(), 4u);
}

TEST_F(ReadLogTest, EscWithAModifierIsAClose) {
    EveryReadingIsAProgressPoint();
    window.NestedScript = {FakeWindow::NestedEvent::EscClose};
    // Shift+Esc: the fake leaves the key code alone.
    window.KeyCode = nullptr;
    program.KeyCode = keycode::Escape + keycode::Shift;
    ReadBytes("[00000012] a\r\n");
    EXPECT_TRUE(state.CloseRequested);
    EXPECT_FALSE(state.ReadAborted);
    EXPECT_EQ(program.KeyCode, keycode::Escape + keycode::Shift);
}

TEST_F(ReadLogTest, CloseRequestEndsTheRead) {
    EveryReadingIsAProgressPoint();
    window.NestedScript = {FakeWindow::NestedEvent::None, FakeWindow::NestedEvent::CloseBox};
    EXPECT_EQ(ReadBytes("x\r\n[00000012] a\r\n[00000024] b\r\n"),
              (Lines{"0 | 0.0000 | x (time estimated)"}));
    EXPECT_TRUE(state.CloseRequested);
    EXPECT_FALSE(state.ReadAborted);
    EXPECT_EQ(window.ClosesAllowed, 1);
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
    // Closed before the first timed line: the invalid-file notice still comes.
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "Invalid file?");
}

TEST_F(ReadLogTest, AMarkTheClockCannotReachCountsAsPassed) {
    // The mark is the reading of the last progress point plus 20. After midnight, or
    // when the clock was set back, the readings fall below the one that set the mark; a
    // point just before midnight sets a mark beyond the day. Either way the progress
    // point falls at once, so Esc is heard; a reading that has yet to pass a mark set
    // from it is no progress point.
    struct Case {
        const char* What;
        std::int32_t Mark;
        std::int32_t Reading;
        bool Point;
    };
    const Case cases[] = {
        {"mark set before midnight, clock past it", 8'639'990, 50, true},
        {"mark beyond the day", TimeValue::PerDay + 15, TimeValue::PerDay - 2, true},
        {"clock set back by an hour", 4'000'000, 4'000'000 - 360'000, true},
        {"clock one hundredth below the reading that set the mark", 1020, 999, true},
        {"reading that set the mark", 1020, 1000, false},
        {"reading at the mark", 1020, 1020, false},
        {"reading past the mark", 1020, 1021, true},
        {"mark at the end of the day", TimeValue::PerDay, TimeValue::PerDay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        window = FakeWindow();
        window.KeyCode = &program.KeyCode;
        window.NestedScript = {FakeWindow::NestedEvent::EscClose};
        state.ProgressMark = TimeValue(c.Mark);
        clock.Now = TimeValue(c.Reading);
        clock.Step = 0;  // the clock stands still during the read
        ReadBytes("[00000012] a\r\n[00000024] b\r\n");
        EXPECT_EQ(window.NestedHandlings, c.Point ? 1 : 0);
        EXPECT_EQ(state.ReadAborted, c.Point);
        EXPECT_EQ(state.LogQueue.Count(), c.Point ? 0u : 2u);
        EXPECT_EQ(state.ProgressMark, TimeValue(c.Point ? c.Reading + 20 : c.Mark));
    }
}

TEST_F(ReadLogTest, AfterMidnightProgressPointsGoOnEvery20Hundredths) {
    state.ProgressMark = TimeValue(TimeValue::PerDay - 10);
    clock.Now = TimeValue(1);  // midnight has passed since the last point
    clock.Step = 1;
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        bytes += "[00000012] line\r\n";
    }
    ReadBytes(bytes);
    // As from a mark of 0: the first reading makes a point and each later one needs 21
    // more readings.
    EXPECT_EQ(window.NestedHandlings, 5);
    EXPECT_EQ(state.LogQueue.Count(), 100u);
}

TEST_F(ReadLogTest, ThePercentageStaysWithin0To100) {
    // A file that grew after the check: more bytes read than LogFileSize.
    EveryReadingIsAProgressPoint();
    WriteLog("[00000012] a\r\n[00000024] b\r\n");
    state.LogFileSize = 5;
    ReadLog(ctx);
    EXPECT_EQ(window.StatusHistory[1], "Reading log file 100%");
}

// ---------------------------------------------------------------------------------------
// The lists around the read.

class ViewCheckingWindow : public FakeWindow {
  public:
    const LogEntryList* View = nullptr;
    std::vector<std::size_t> ViewCountsSeen;
    void ViewQueueChanged() override {
        FakeWindow::ViewQueueChanged();
        ViewCountsSeen.push_back(View->Count());
    }
};

TEST_F(ReadLogTest, ClearsBothListsAndTellsTheListBeforeReading) {
    ViewCheckingWindow viewWindow;
    viewWindow.View = &state.ViewQueue;
    const Context viewCtx = ContextWith(viewWindow);
    state.LogQueue.Buffer.Event.Assign("old");
    ASSERT_EQ(state.LogQueue.Append(), error::None);
    state.ViewQueue.Buffer.Event.Assign("old");
    ASSERT_EQ(state.ViewQueue.Append(), error::None);
    WriteLog("[00000012] a\r\n");
    ReadLog(viewCtx);
    EXPECT_EQ(viewWindow.ViewCountsSeen, (std::vector<std::size_t>{0}));
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_EQ(Render(state.LogQueue), (Lines{"100 | 0.0000 |  a"}));
}

TEST_F(ReadLogTest, AReadAfterALargerOneHoldsOnlyTheNewLines) {
    // More lines than one block of the list holds, then fewer, then more again: the
    // memory kept from the earlier reads must not show old entries.
    const auto lines = [](int count, char tag) {
        std::string bytes;
        for (int i = 1; i <= count; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "[%08X] %c%d\r\n", i, tag, i);
            bytes += line;
        }
        return bytes;
    };
    for (const auto& [count, tag] :
         {std::pair{9000, 'a'}, std::pair{3, 'b'}, std::pair{5000, 'c'}}) {
        SCOPED_TRACE(tag);
        ReadBytes(lines(count, tag));
        ASSERT_EQ(state.LogQueue.Count(), static_cast<std::size_t>(count));
        EXPECT_EQ(state.LogQueue.Current(), RowNumber(count));
        for (int row = 1; row <= count; ++row) {
            const LogEntry& e = state.LogQueue.At(RowNumber(row));
            ASSERT_EQ(e.Event.Trimmed(), " " + std::string(1, tag) + std::to_string(row)) << row;
            ASSERT_EQ(e.Time,
                      std::int64_t{row} * TickHundredthsNumerator / TickHundredthsDenominator)
                << row;
        }
    }
}

TEST_F(ReadLogTest, AReadAgainReusesTheMemoryTheShownListSharedWithTheLog) {
    std::string bytes;
    for (int i = 1; i <= 9000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "[%08X] line %d\r\n", i, i);
        bytes += line;
    }
    ReadBytes(bytes);
    // The shown list refers to every entry of the log, as after a rebuild.
    state.ViewQueue.ReferToEntriesOf(state.LogQueue);
    ASSERT_EQ(state.ViewQueue.AppendReferences(state.LogQueue.References()), error::None);
    const std::size_t blocks = state.LogQueue.Entries().Capacity();
    const EntryRef* order = state.LogQueue.References().data();
    const char* firstText = state.LogQueue.At(RowNumber(1)).Event.data();

    ReadBytes(bytes);
    EXPECT_EQ(state.ViewQueue.Count(), 0u);
    EXPECT_EQ(state.LogQueue.Count(), 9000u);
    EXPECT_EQ(state.LogQueue.Entries().Capacity(), blocks);
    EXPECT_EQ(state.LogQueue.References().data(), order);
    EXPECT_EQ(state.LogQueue.At(RowNumber(1)).Event.data(), firstText);  // the same blocks
    EXPECT_EQ(state.LogQueue.At(RowNumber(9000)).Event.Trimmed(), " line 9000");
}

// ---------------------------------------------------------------------------------------
// A file that cannot be opened at read time.

TEST_F(ReadLogTest, MissingFileShowsTheStopBoxAndIgnoreEndsTheRead) {
    program.LogFileName.Assign(dir.File("gone.txt"));
    state.LogFileSize = 100;
    ASSERT_EQ(state.LogQueue.Append(), error::None);
    ReadLog(ctx);
    EXPECT_EQ(window.StopMessages, (Lines{"File Not Found"}));
    EXPECT_EQ(state.LogQueue.Count(), 0u);
    EXPECT_EQ(window.NestedHandlings, 0);
    EXPECT_EQ(window.StatusText, "Reading log file 100%");
    EXPECT_EQ(window.Cursors.back(), ProgramCursor::Arrow);
    EXPECT_EQ(window.TimerPeriods.back(), 0);
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, "Invalid file?");
}

TEST_F(ReadLogTest, AbortInTheStopBoxEndsTheProgramAtOnce) {
    program.LogFileName.Assign(dir.File("gone.txt"));
    state.LogFileSize = 100;
    window.StopAnswers = {StopAnswer::Abort};
    EXPECT_THROW(ReadLog(ctx), ProgramEnded);
    EXPECT_EQ(window.StopMessages, (Lines{"File Not Found"}));
    EXPECT_TRUE(window.StatusHistory.empty());
    EXPECT_TRUE(window.Notices.empty());
}

}  // namespace
}  // namespace quorvane::test
