// SPDX-License-Identifier: MIT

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

// The times a line gives, from its own tick stamp or, without a valid one, the last
// valid stamp before it.
struct LineTimes {
    std::int64_t Time = 0;       // hundredths of a second since midnight
    bool Timed = false;          // the line has a valid stamp of its own
    std::int32_t TickDelta = 0;  // ticks since the last stamp: the entry before's duration
};

// The tick stamps of the lines read so far: the last valid one, and whether any was seen.
class TickStamps {
  public:
    // The times of `line`, which begins with "[" when `bracketed`.
    [[gnu::always_inline]] LineTimes Next(std::string_view line, bool bracketed) {
        std::int32_t lineTicks = 0;
        if (bracketed) {
            // (The line is not empty: no bounds to check.)
            lineTicks = HexToTicks(std::string_view(line.data() + TickFieldStart,
                                                    std::min(TickFieldLength, line.size() - 1)));
        }
        LineTimes times;
        times.Timed = lineTicks != 0;
        if (times.Timed) {
            seen_ = true;
            // The difference wraps around in 32 bits, without signed overflow.
            times.TickDelta = static_cast<std::int32_t>(static_cast<std::uint32_t>(lineTicks) -
                                                        static_cast<std::uint32_t>(last_));
            last_ = lineTicks;
        } else {
            lineTicks = last_;
        }
        // (Unsigned arithmetic for a tick value that is not negative, as nearly all are,
        // divides by the constant in fewer steps.)
        times.Time =
            lineTicks >= 0
                ? static_cast<std::int64_t>(static_cast<std::uint64_t>(lineTicks) *
                                            TickHundredthsNumerator / TickHundredthsDenominator)
                : std::int64_t{lineTicks} * TickHundredthsNumerator / TickHundredthsDenominator;
        return times;
    }
    bool AnySeen() const { return seen_; }

  private:
    std::int32_t last_ = 0;
    bool seen_ = false;
};

// A line as read, without the record's padding (which is spaces only), and the bytes it
// took; `Verbatim` when it came straight from the read buffer.
struct ReadLine {
    std::string_view Text;
    std::int64_t Bytes = 0;
    bool Verbatim = false;
};

// How many lines in a row share one reading of `AnyClock`. The system clock is read
// afresh before the first line after anything that can take long (a progress point, a
// Stop box, a line read one at a time with LineFile::ReadNext, as after each refill of
// the read buffer) and at every 16th line: between two readings the verbatim lines take well under
// a microsecond, far below the few milliseconds of resolution of the clock the system gives
// cheaply, so reading it for each of them would give the same readings. Any other clock is read
// before every line.
template <class AnyClock>
constexpr unsigned LinesPerReading = std::is_same_v<AnyClock, platform::SystemClock> ? 16 : 1;

// Reads the lines of the open, rewound log into LogQueue until its end, Esc, a close
// request or an entry that cannot be stored, with a progress point wherever the clock
// reading before a line passes ProgressMark.
template <class AnyClock>
class LogReader {
  public:
    LogReader(const Context& ctx, LineFile& logFile, AnyClock& clock)
        : ctx_(ctx), queue_(ctx.state.LogQueue), logFile_(logFile), clock_(clock) {}

    // Reads every line, as above. True when a line with a valid tick stamp was read.
    // (Inline, so that the reader's state lives in registers rather than behind a pointer
    // that each stored entry's bytes might alias.)
    [[gnu::always_inline]] bool ReadAll() {
        StartRun();
        for (;;) {
            if (due_ && !PassProgressPoint()) {
                break;
            }
            ReadLine line;
            const Outcome read = Read(line);
            if (read == Outcome::Stop) {
                break;
            }
            if (read == Outcome::Skip) {
                continue;
            }
            if (!Store(line)) {
                break;
            }
            if (!line.Verbatim) {
                StartRun();
            } else if (++linesSinceReading_ >= Stride) {
                ReadClock();
            }
        }
        logFile_.EndVerbatimRun(run_);
        CatchUpBuffer();
        return stamps_.AnySeen();
    }

  private:
    static constexpr unsigned Stride = LinesPerReading<AnyClock>;
    enum class Outcome { Next, Skip, Stop };

    // Takes a fresh clock reading, and whether it makes a progress point (which changes
    // only with the reading: the mark is set at progress points).
    void ReadClock() {
        reading_ = clock_.TimeOfDay();
        due_ = ProgressPointDue(reading_, ctx_.state.ProgressMark);
        linesSinceReading_ = 0;
    }

    // Starts a run of verbatim lines, which are read as they lie in the read buffer, with
    // a fresh reading.
    void StartRun() {
        ReadClock();
        run_ = logFile_.BeginVerbatimRun();
    }

    // Each line's entry is stored straight from the line as read; Buffer, which the
    // list's Append would take it from, is brought up to date (a copy of the last entry
    // stored, as Append leaves it) only where anyone can see it: before the window is
    // given control, before a line read one at a time with ReadNext, and at the end.
    void CatchUpBuffer() {
        if (bufferBehind_) {
            // The current row is the entry just stored, so the copy cannot miss.
            static_cast<void>(queue_.Get(queue_.Current()));
            bufferBehind_ = false;
        }
    }

    // Shows the progress and hands the window its events until the timer ticks. False
    // when the read is to end (Esc or a close request); the next mark counts from the
    // reading that passed this one.
    bool PassProgressPoint() {
        MainState& state = ctx_.state;
        CatchUpBuffer();
        ctx_.window.ShowProgress(ReadPercent(bytesRead_, state.LogFileSize));
        ctx_.window.HandleEventsUntilTimer([&program = ctx_.program, &state]() {
            // Esc cancels the close and stops the read; any other close request goes
            // ahead and ends the read.
            if (program.KeyCode == keycode::Escape) {
                program.KeyCode = 0;
                state.ReadAborted = true;
                return false;
            }
            state.CloseRequested = true;
            return true;
        });
        state.ProgressMark = TimeValue(reading_.Value() + ProgressInterval);
        if (state.ReadAborted || state.CloseRequested) {
            return false;
        }
        due_ = false;                     // the mark is past this reading now
        linesSinceReading_ = Stride - 1;  // the next line after it reads the clock
        return true;
    }

    // The next line: from the run when it is verbatim, otherwise read with ReadNext.
    // Skip when it could not be read (after Ignore it gets no entry), Stop at the end.
    [[gnu::always_inline]] Outcome Read(ReadLine& line) {
        line.Verbatim = logFile_.NextVerbatim(run_, line.Text, line.Bytes);
        return line.Verbatim ? Outcome::Next : ReadAnyForm(line);
    }

    Outcome ReadAnyForm(ReadLine& line) {
        logFile_.EndVerbatimRun(run_);
        logFile_.ReadNext();
        const int code = ctx_.program.LastError.Code;
        if (code == error::RecordNotAvailable) {
            return Outcome::Stop;
        }
        if (code != error::None) {
            // The failure ended sequential reading, so the next read reports the end.
            CatchUpBuffer();
            ShowStopBox(ctx_.window, code);
            StartRun();
            return Outcome::Skip;
        }
        line.Text = logFile_.LineText();
        line.Bytes = logFile_.ByteCount();
        return Outcome::Next;
    }

    // Stores the line's tick difference as the duration of the entry before, then the
    // line's own entry. False when either could not be stored.
    [[gnu::always_inline]] bool Store(const ReadLine& line) {
        const std::string_view text = line.Text;
        const bool bracketed = !text.empty() && text[0] == '[';
        const LineTimes times = stamps_.Next(text, bracketed);
        if (bytesRead_ != 0 && times.TickDelta != 0 && !StoreDuration(times.TickDelta)) {
            return false;
        }
        bytesRead_ += line.Bytes;
        return Append(text, times, bracketed);
    }

    // Sets the duration of the current entry, the one before the line. Its Duration is 0
    // already, so only a difference that is not zero comes here. Where the new value does
    // not fit the entry's space, Put stores it anew from the record in Buffer.
    [[gnu::always_inline]] bool StoreDuration(std::int32_t tickDelta) {
        const Duration duration = DurationOfTicks(tickDelta);
        if (queue_.PutDurationInPlace(duration)) {
            bufferBehind_ = true;
            return true;
        }
        CatchUpBuffer();
        queue_.Buffer.Duration = duration;
        return Stored(ctx_.window, queue_.PutDuration());
    }

    // Adds the line's entry after the last one.
    [[gnu::always_inline]] bool Append(std::string_view line, const LineTimes& times,
                                       bool bracketed) {
        // Most lines end in no space at all.
        const std::string_view text =
            line.empty() || line.back() != ' ' ? line : TrimTrailingSpaces(line);
        const int appended =
            bracketed ? queue_.AppendText(times.Time, times.Timed, SuffixFrom(text, EventStart),
                                          std::string_view())
                      : queue_.AppendText(times.Time, false, text, TimeEstimated);
        if (appended == error::None) {
            bufferBehind_ = true;
            return true;
        }
        return AppendFromBuffer(line, text.size(), times, bracketed);
    }

    // No memory: the entry is appended from Buffer with Append, which shows the
    // StopBox when it fails too. That writes every field of Buffer.
    bool AppendFromBuffer(std::string_view line, std::size_t textLength, const LineTimes& times,
                          bool bracketed) {
        LogEntry& entry = queue_.Buffer;
        entry.Time = times.Time;
        entry.Duration = Duration();
        entry.Timed = times.Timed;
        FillEvent(entry.Event, line, textLength, bracketed);
        bufferBehind_ = false;
        return Stored(ctx_.window, queue_.Append());
    }

    const Context& ctx_;
    LogEntryList& queue_;
    LineFile& logFile_;
    AnyClock& clock_;
    LineFile::VerbatimRun run_;
    TickStamps stamps_;
    std::int64_t bytesRead_ = 0;
    bool bufferBehind_ = false;
    TimeValue reading_;  // the clock reading before the next line
    bool due_ = false;   // whether `reading_` makes a progress point
    unsigned linesSinceReading_ = 0;
};

// Empties both lists for the read, keeping their memory for the new entries, and
// reserves the order array for as many lines as a log of this size usually has: that
// many, which it returns.
std::size_t PrepareLists(MainState& state, Window& window) {
    // The shown list lets go of the log's entries first, so that the log can reuse theirs.
    state.ViewQueue.ClearKeepingMemory();
    state.LogQueue.ClearKeepingMemory();
    // So that the array is not copied as it grows; if there is no memory for it, it grows
    // as it goes. Only the part the entries fill is ever touched.
    const auto expected = static_cast<std::size_t>(
        std::clamp<std::int64_t>(state.LogFileSize / BytesPerLineEstimate, 0, MaxReserved));
    static_cast<void>(state.LogQueue.Reserve(expected));
    // The list must not go on showing rows that no longer exist while events are
    // handled during the read.
    window.ViewQueueChanged();
    return expected;
}

// Reads the lines of the open log, with the loop for the clock it has: the system's own
// is read without a call. True when a line with a valid tick stamp was read. Records in
// LogChanged whether the file is not the one the check measured or changed under the read.
bool ReadOpenLog(const Context& ctx, LineFile& logFile) {
    MainState& state = ctx.state;
    // Before any record, the byte count is the size the open found.
    const std::int64_t sizeAtOpen = logFile.ByteCount();
    logFile.Rewind();
    ctx.window.SetTimerPeriod(ReadTimerPeriod);
    bool timedLineSeen = false;
    if (platform::SystemClock* system = ctx.clock.AsSystemClock()) {
        timedLineSeen = LogReader(ctx, logFile, *system).ReadAll();
    } else {
        timedLineSeen = LogReader(ctx, logFile, ctx.clock).ReadAll();
    }
    state.LogChanged = sizeAtOpen != state.LogFileSize || logFile.ChangedSinceOpen();
    return timedLineSeen;
}

// Shows that the read is over, and says so when no line had a valid tick stamp.
void EndRead(Window& window, bool timedLineSeen) {
    window.ShowProgress(100);
    window.SetTimerPeriod(TimerOff);
    window.Redraw();
    window.SetProgramCursor(ProgramCursor::Arrow);
    if (!timedLineSeen) {
        window.NoticeBox("Invalid file?",
                         std::string("This file does not appear to be a valid Boot Log.") +
                             std::string(NewLogAdvice));
    }
}

}  // namespace

void ReadLog(const Context& ctx) {
    MainState& state = ctx.state;
    ProgramWide& program = ctx.program;
    ctx.window.SetProgramCursor(ProgramCursor::Busy);
    state.ReadAborted = false;
    const std::size_t expected = PrepareLists(state, ctx.window);

    LineFile logFile(program.LastError, program.LogFileName, LogRecordLength, MayCreate::No);
    logFile.Open(state.LogAccess);
    state.LogChanged = false;
    bool timedLineSeen = false;
    if (program.LastError.IsSet()) {
        // Abort ends the program here; after Ignore there is nothing to read.
        ShowStopBox(ctx.window, program.LastError.Code);
    } else {
        timedLineSeen = ReadOpenLog(ctx, logFile);
    }
    logFile.Close();
    // A log smaller than the one before keeps only the capacity this read asked for (whose
    // part beyond the entries was never touched), and the shown list capacity for one
    // rebuild of the entries, which comes next.
    state.LogQueue.KeepCapacityFor(std::max(state.LogQueue.Count(), expected));
    state.ViewQueue.KeepCapacityFor(state.LogQueue.Count());
    state.LogInvalid = !timedLineSeen;
    EndRead(ctx.window, timedLineSeen);
}

}  // namespace quorvane
