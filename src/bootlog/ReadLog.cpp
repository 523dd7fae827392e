#include "bootlog/ReadLog.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bootlog/HexToTicks.h"
#include "files/LineFile.h"
#include "model/ErrorCodes.h"
#include "model/FixedText.h"
#include "model/FixedTexts.h"
#include "state/ProgramWide.h"

namespace quorvane {

namespace {

constexpr std::size_t TickFieldStart = 1;  // characters 2 to 9 of the line
constexpr std::size_t TickFieldLength = 8;
constexpr std::size_t EventStart = 10;  // characters 11 to 128: the event text
constexpr std::string_view TimeEstimated = " (time estimated)";
constexpr std::int32_t ProgressInterval = 20;  // hundredths of a second between progress points
// The window's timer during the read, in hundredths of a second: its tick ends the event
// handling of a progress point. Switched off (0) when the read ends.
constexpr int ReadTimerPeriod = 1;
constexpr int TimerOff = 0;
constexpr std::string_view ReadingText = "Reading log file ";

// BytesRead * 100 / LogFileSize, truncated, kept to 0..100. Done by repeated addition
// of the remainder so that no product can overflow, whatever the sizes; it only runs at
// progress points, a few times a second.
int ReadPercent(std::int64_t bytesRead, std::int64_t fileSize) {
    if (fileSize <= 0 || bytesRead <= 0) {
        return 0;
    }
    if (bytesRead >= fileSize) {
        return 100;
    }
    const auto size = static_cast<std::uint64_t>(fileSize);
    const auto part = static_cast<std::uint64_t>(bytesRead);
    // remainder < size <= 2^63 and part < size, so remainder + part < 2^64.
    std::uint64_t remainder = 0;
    int percent = 0;
    for (int i = 0; i < 100; ++i) {
        remainder += part;
        if (remainder >= size) {
            remainder -= size;
            ++percent;
        }
    }
    return percent;
}

// Whether a clock reading makes a progress point. The mark is the reading of the last
// point plus the interval. The clock starts again at midnight, so a mark beyond the day
// could never be passed, and a reading below the one that set the mark means the clock
// went back past it (midnight, or the clock was set back): both count as passed, or
// progress, repainting and Esc would stay off until the clock caught up with the mark.
bool ProgressPointDue(TimeValue reading, TimeValue mark) {
    const std::int64_t setAt = static_cast<std::int64_t>(mark.Value()) - ProgressInterval;
    return reading > mark || mark.Value() > TimeValue::PerDay || reading.Value() < setAt;
}

// The Duration of a tick difference at 18 ticks to the second: |delta| * 10000 / 18
// ten-thousandths rounded half up, lowest nine digits, with the sign of delta.
Duration DurationOfTicks(std::int32_t delta) {
    const std::int64_t wide = delta;
    const std::int64_t magnitude =
        ((wide < 0 ? -wide : wide) * Duration::Scale + TicksPerSecond / 2) / TicksPerSecond;
    return Duration::FromTenThousandths(delta < 0 ? -magnitude : magnitude);
}

// The event text of a line: for a line beginning with "[" characters 11 to 128 as they
// are, otherwise the line without its trailing spaces and " (time estimated)". Written
// straight into the entry's 200-character field, padded with spaces. `line` is the
// line's text without the record's padding; `textLength` is its length without
// trailing spaces. Returns the length of the event text without its trailing spaces.
std::size_t FillEvent(EventField& event, std::string_view line, std::size_t textLength,
                      bool bracketed) {
    char* out = event.data();
    std::size_t used = 0;
    std::size_t text = 0;
    if (bracketed) {
        used = line.size() > EventStart ? line.size() - EventStart : 0;
        std::memcpy(out, line.data() + EventStart, used);
        text = textLength > EventStart ? textLength - EventStart : 0;
    } else {
        std::memcpy(out, line.data(), textLength);
        std::memcpy(out + textLength, TimeEstimated.data(), TimeEstimated.size());
        used = textLength + TimeEstimated.size();
        text = used;
    }
    std::memset(out + used, ' ', EventField::Length - used);
    return text;
}

// True when a list operation stored its entry. Otherwise (no memory) the StopBox shows
// its message, and after Ignore the read ends with the entries stored so far: the lines
// after one that could not be stored would leave a gap in the log.
bool Stored(Window& window, int code) {
    if (code == error::None) {
        return true;
    }
    ShowStopBox(window, code);
    return false;
}

}  // namespace

void ReadLog(const Context& ctx) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;
    Window& window = ctx.window;

    window.SetProgramCursor(ProgramCursor::Busy);
    state.ReadAborted = false;
    std::int64_t bytesRead = 0;
    std::int32_t prevTicks = 0;
    bool timedLineSeen = false;

    // Both lists are refilled soon: they keep their room for the new entries. The
    // shown list lets go of the log's entries first, so that the log can reuse theirs.
    state.ViewQueue.ClearKeepingMemory();
    state.LogQueue.ClearKeepingMemory();
    // The list must not go on showing rows that no longer exist while events are
    // handled during the read.
    window.ViewQueueChanged();

    LineFile logFile(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
    logFile.Open(AccessMode::ReadOnlyExclusive);
    const bool opened = !program.LastError.IsSet();
    if (!opened) {
        // Abort ends the program here; after Ignore there is nothing to read.
        ShowStopBox(window, program.LastError.Code);
    }

    if (opened) {
        logFile.Rewind();
        window.SetTimerPeriod(ReadTimerPeriod);

        // Esc cancels the close and stops the read; any other close request goes ahead
        // and ends the read.
        const auto allowClose = [&program, &state]() {
            if (program.KeyCode == keycode::Escape) {
                program.KeyCode = 0;
                state.ReadAborted = true;
                return false;
            }
            state.CloseRequested = true;
            return true;
        };

        std::string status;
        RecordList<LogEntry>& queue = state.LogQueue;
        for (;;) {
            // One clock reading per line; the next mark counts from this same reading.
            const TimeValue reading = ctx.clock.TimeOfDay();
            if (ProgressPointDue(reading, state.ProgressMark)) {
                status.assign(ReadingText);
                status += std::to_string(ReadPercent(bytesRead, state.LogFileSize));
                status += '%';
                window.SetStatusText(status);
                window.HandleEventsUntilTimer(allowClose);
                state.ProgressMark = TimeValue(reading.Value() + ProgressInterval);
                if (state.ReadAborted || state.CloseRequested) {
                    break;
                }
            }

            logFile.ReadNext();
            const int code = program.LastError.Code;
            if (code == error::RecordNotAvailable) {
                break;
            }
            if (code != error::None) {
                // After Ignore this line was never read: it gets no entry. The failure
                // ended sequential reading, so the next read reports the end.
                ShowStopBox(window, code);
                continue;
            }

            // The line as read, without the record's padding (which is spaces only).
            const std::string_view line = logFile.LineText();
            const bool bracketed = !line.empty() && line[0] == '[';
            std::int32_t lineTicks = 0;
            if (bracketed) {
                lineTicks = HexToTicks(line.substr(TickFieldStart, TickFieldLength));
            }
            std::int32_t tickDelta = 0;
            if (lineTicks != 0) {
                timedLineSeen = true;
                // The difference wraps around in 32 bits, without signed overflow.
                tickDelta = static_cast<std::int32_t>(static_cast<std::uint32_t>(lineTicks) -
                                                      static_cast<std::uint32_t>(prevTicks));
                prevTicks = lineTicks;
            } else {
                lineTicks = prevTicks;
            }

            // The buffer still holds the previous line's entry: this line's tick
            // difference is that entry's duration. Its Duration is 0 already, so a zero
            // difference changes nothing and needs no rewrite.
            if (bytesRead != 0 && tickDelta != 0) {
                queue.Buffer.Duration = DurationOfTicks(tickDelta);
                if (!Stored(window, queue.PutDuration())) {
                    break;
                }
            }

            bytesRead += logFile.ByteCount();

            LogEntry& entry = queue.Buffer;
            entry.Time = static_cast<std::int64_t>(lineTicks) * TickHundredthsNumerator /
                         TickHundredthsDenominator;
            entry.Duration = Duration();
            // The list is told where the text ends, which it would otherwise look for.
            const std::size_t eventLength =
                FillEvent(entry.Event, line, TrimTrailingSpaces(line).size(), bracketed);
            if (!Stored(window, queue.AppendKnownLength(eventLength))) {
                break;
            }
        }
    }

    logFile.Close();

    window.SetStatusText(std::string(ReadingText) + "100%");
    window.SetTimerPeriod(TimerOff);
    window.Redraw();
    window.SetProgramCursor(ProgramCursor::Arrow);

    if (!timedLineSeen) {
        window.NoticeBox("Invalid file?",
                         std::string("This file does not appear to be a valid Boot Log.") +
                             std::string(NewLogAdvice));
    }
}

}  // namespace quorvane
