#include "bootlog/ReadLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "bootlog/HexToTicks.h"
#include "files/LineFile.h"
#include "model/ErrorCodes.h"
#include "model/FixedText.h"
#include "model/NewLogAdvice.h"
#include "platform/Clock.h"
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
// About the bytes a line of a boot log takes on average, its CR LF included.
constexpr std::int64_t BytesPerLineEstimate = 40;
// No more than a list can hold: its entries take at least 6 bytes of the 4 GiB its
// references reach.
constexpr std::int64_t MaxReserved = (std::int64_t{1} << 32) / 6;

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
[[gnu::always_inline]] inline Duration DurationOfTicks(std::int32_t delta) {
    // Differences of up to 400,000 ticks (six hours), all but every line's, in 32 bits.
    constexpr std::uint32_t Narrow = 400'000;
    const std::uint32_t size =
        delta < 0 ? 0u - static_cast<std::uint32_t>(delta) : static_cast<std::uint32_t>(delta);
    if (size < Narrow) {
        constexpr auto Scale = static_cast<std::uint32_t>(Duration::Scale);
        constexpr auto PerSecond = static_cast<std::uint32_t>(TicksPerSecond);
        const std::uint32_t tenThousandths = (size * Scale + PerSecond / 2) / PerSecond;
        const auto value = static_cast<std::int32_t>(tenThousandths);
        return Duration::FromTenThousandths(delta < 0 ? -value : value);
    }
    const std::int64_t wide = delta;
    const std::int64_t magnitude =
        ((wide < 0 ? -wide : wide) * Duration::Scale + TicksPerSecond / 2) / TicksPerSecond;
    return Duration::FromTenThousandths(delta < 0 ? -magnitude : magnitude);
}

// The text from `start` on; empty when it is shorter. (substr would check `start` again.)
std::string_view SuffixFrom(std::string_view text, std::size_t start) {
    const std::size_t from = std::min(start, text.size());
    return {text.data() + from, text.size() - from};
}

// The event text of a line: for a line beginning with "[" characters 11 to 128 as they
// are, otherwise the line without its trailing spaces and " (time estimated)". Written
// straight into the entry's 200-character field, padded with spaces, so that nothing is
// allocated. `line` is the line's text without the record's padding; `textLength` is
// its length without trailing spaces.
void FillEvent(EventField& event, std::string_view line, std::size_t textLength, bool bracketed) {
    char* out = event.data();
    std::size_t used = 0;
    if (bracketed) {
        used = line.size() > EventStart ? line.size() - EventStart : 0;
        std::memcpy(out, line.data() + EventStart, used);
    } else {
        std::memcpy(out, line.data(), textLength);
        std::memcpy(out + textLength, TimeEstimated.data(), TimeEstimated.size());
        used = textLength + TimeEstimated.size();
    }
    std::memset(out + used, ' ', EventField::Length - used);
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

// The lines in a row that share one reading of the system clock: it is read afresh
// before the first line after anything that can take long (a progress point, a Stop
// box, a line read one at a time with LineFile::ReadNext, as after each refill of the
// read buffer) and at every 16th line. Between two readings the usual lines take well
// under a microsecond, far below the few milliseconds of resolution of the clock the system
// gives cheaply, so reading it for each of them would give the same readings.
constexpr unsigned SystemClockStride = 16;

// Reads the lines of the open, rewound log into LogQueue until its end, Esc, a close
// request or an entry that cannot be stored, with a progress point wherever the clock
// reading before a line passes ProgressMark. True when a line with a valid tick stamp
// was read.
template <class AnyClock>
bool ReadLines(const Context& ctx, LineFile& logFile, AnyClock& clock) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;
    Window& window = ctx.window;
    std::int64_t bytesRead = 0;
    std::int32_t prevTicks = 0;
    bool timedLineSeen = false;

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
    // Each line's entry is stored straight from the line as read; Buffer, which the
    // list's Append would take it from, is brought up to date (a copy of the last
    // entry stored, as Append leaves it) only where anyone can see it: before the
    // window is given control, before an entry is appended through Buffer below, and at
    // the end.
    bool bufferBehind = false;
    const auto catchUpBuffer = [&queue, &bufferBehind] {
        if (bufferBehind) {
            // The current row is the entry just stored, so the copy cannot miss.
            static_cast<void>(queue.Get(queue.Current()));
            bufferBehind = false;
        }
    };

    constexpr unsigned Stride =
        std::is_same_v<AnyClock, platform::SystemClock> ? SystemClockStride : 1;
    // The reading before the next line, and whether it makes a progress point (which
    // changes only with the reading: the mark is set at progress points).
    TimeValue reading;
    bool due = false;
    unsigned linesSinceReading = 0;
    const auto readClock = [&] {
        reading = clock.TimeOfDay();
        due = ProgressPointDue(reading, state.ProgressMark);
        linesSinceReading = 0;
    };
    // The usual lines are read as they lie in the read buffer, the others one at a time
    // with ReadNext; after each of those a new run starts, with a fresh reading.
    LineFile::UsualRun run;
    const auto startRun = [&] {
        readClock();
        run = logFile.BeginUsualRun();
    };
    startRun();
    for (;;) {
        if (due) {
            catchUpBuffer();
            status.assign(ReadingText);
            status += std::to_string(ReadPercent(bytesRead, state.LogFileSize));
            status += '%';
            window.SetStatusText(status);
            window.HandleEventsUntilTimer(allowClose);
            // The next mark counts from the reading that passed this one.
            state.ProgressMark = TimeValue(reading.Value() + ProgressInterval);
            if (state.ReadAborted || state.CloseRequested) {
                break;
            }
            due = false;                     // the mark is past this reading now
            linesSinceReading = Stride - 1;  // the next line after it reads the clock
        }

        // The line as read, without the record's padding (which is spaces only), and the
        // bytes it took.
        std::string_view line;
        std::int64_t lineBytes = 0;
        const bool usual = logFile.NextUsual(run, line, lineBytes);
        if (!usual) {
            logFile.EndUsualRun(run);
            logFile.ReadNext();
            const int code = program.LastError.Code;
            if (code == error::RecordNotAvailable) {
                break;
            }
            if (code != error::None) {
                // After Ignore this line was never read: it gets no entry. The failure
                // ended sequential reading, so the next read reports the end.
                catchUpBuffer();
                ShowStopBox(window, code);
                startRun();
                continue;
            }
            line = logFile.LineText();
            lineBytes = logFile.ByteCount();
        }

        const bool bracketed = !line.empty() && line[0] == '[';
        std::int32_t lineTicks = 0;
        if (bracketed) {
            // (The line is not empty: no bounds to check.)
            lineTicks = HexToTicks(std::string_view(line.data() + TickFieldStart,
                                                    std::min(TickFieldLength, line.size() - 1)));
        }
        std::int32_t tickDelta = 0;
        const bool timed = lineTicks != 0;  // a valid stamp of its own
        if (timed) {
            timedLineSeen = true;
            // The difference wraps around in 32 bits, without signed overflow.
            tickDelta = static_cast<std::int32_t>(static_cast<std::uint32_t>(lineTicks) -
                                                  static_cast<std::uint32_t>(prevTicks));
            prevTicks = lineTicks;
        } else {
            lineTicks = prevTicks;
        }

        // This line's tick difference is the duration of the entry before, which is
        // the current one. Its Duration is 0 already, so a zero difference changes
        // nothing and needs no rewrite. Where the new value does not fit the entry's
        // space, Put stores it anew from the record in Buffer.
        if (bytesRead != 0 && tickDelta != 0) {
            const Duration duration = DurationOfTicks(tickDelta);
            if (queue.PutDurationInPlace(duration)) {
                bufferBehind = true;
            } else {
                catchUpBuffer();
                queue.Buffer.Duration = duration;
                if (!Stored(window, queue.PutDuration())) {
                    break;
                }
            }
        }

        bytesRead += lineBytes;

        // (Unsigned arithmetic for the usual tick value, which is not negative, divides
        // by the constant in fewer steps.)
        const std::int64_t time =
            lineTicks >= 0
                ? static_cast<std::int64_t>(static_cast<std::uint64_t>(lineTicks) *
                                            TickHundredthsNumerator / TickHundredthsDenominator)
                : std::int64_t{lineTicks} * TickHundredthsNumerator / TickHundredthsDenominator;
        // Most lines end in no space at all.
        const std::string_view text =
            line.empty() || line.back() != ' ' ? line : TrimTrailingSpaces(line);
        const int appended = bracketed ? queue.AppendText(time, timed, SuffixFrom(text, EventStart),
                                                          std::string_view())
                                       : queue.AppendText(time, false, text, TimeEstimated);
        if (appended == error::None) {
            bufferBehind = true;
        } else {
            // No memory: the entry is appended from Buffer with Append, which shows
            // the StopBox when it fails too. That writes every field of Buffer.
            LogEntry& entry = queue.Buffer;
            entry.Time = time;
            entry.Duration = Duration();
            entry.Timed = timed;
            FillEvent(entry.Event, line, text.size(), bracketed);
            bufferBehind = false;
            if (!Stored(window, queue.Append())) {
                break;
            }
        }

        if (!usual) {
            startRun();
        } else if (++linesSinceReading >= Stride) {
            readClock();
        }
    }
    logFile.EndUsualRun(run);
    catchUpBuffer();
    return timedLineSeen;
}

}  // namespace

void ReadLog(const Context& ctx) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;
    Window& window = ctx.window;

    window.SetProgramCursor(ProgramCursor::Busy);
    state.ReadAborted = false;
    bool timedLineSeen = false;

    // Both lists are refilled soon: they keep their memory for the new entries. The
    // shown list lets go of the log's entries first, so that the log can reuse theirs.
    state.ViewQueue.ClearKeepingMemory();
    state.LogQueue.ClearKeepingMemory();
    // Capacity in the order array for as many lines as a log of this size usually has, so
    // that it is not copied as it grows; if there is no memory for it, it grows as it
    // goes. Only the part the entries fill is ever touched.
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(state.LogFileSize / BytesPerLineEstimate, 0, MaxReserved));
    static_cast<void>(state.LogQueue.Reserve(expected));
    // The list must not go on showing rows that no longer exist while events are
    // handled during the read.
    window.ViewQueueChanged();

    LineFile logFile(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
    logFile.Open(state.LogAccess);
    const bool opened = !program.LastError.IsSet();
    state.LogChanged = false;
    if (!opened) {
        // Abort ends the program here; after Ignore there is nothing to read.
        ShowStopBox(window, program.LastError.Code);
    }

    if (opened) {
        // Before any record, the byte count is the size the open found.
        const std::int64_t sizeAtOpen = logFile.ByteCount();
        logFile.Rewind();
        window.SetTimerPeriod(ReadTimerPeriod);

        // The loop for the clock it has: the system's own is read without a call.
        if (auto* system = dynamic_cast<platform::SystemClock*>(&ctx.clock)) {
            timedLineSeen = ReadLines(ctx, logFile, *system);
        } else {
            timedLineSeen = ReadLines(ctx, logFile, ctx.clock);
        }
        // Not the file the check measured, or one that changed under the read.
        state.LogChanged = sizeAtOpen != state.LogFileSize || logFile.ChangedSinceOpen();
    }

    logFile.Close();
    // A log smaller than the one before keeps only the capacity this read asked for (whose
    // part beyond the entries was never touched), and the shown list capacity for one
    // rebuild of the entries, which comes next.
    state.LogQueue.KeepRoomFor(std::max(state.LogQueue.Count(), expected));
    state.ViewQueue.KeepRoomFor(state.LogQueue.Count());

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
