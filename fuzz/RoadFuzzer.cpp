// SPDX-License-Identifier: MIT

// The road from a log file's bytes to an export, as a person takes it: the log check,
// the read, then for every pair of filter boxes each column sorted twice, a Find Next
// and a Save As. The read is checked against a plain reading of the line rules, every
// view step against its plain rule, and the export file against one whole CR LF line
// per shown entry. The plain reading of the line rules (support/LineRules.h) covers
// files whose lines end in LF alone too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core.h"
#include "FuzzTarget.h"
#include "Reference.h"
#include "Require.h"
#include "bootlog/CheckLogFile.h"
#include "bootlog/HexToTicks.h"
#include "bootlog/ReadLog.h"
#include "support/LineRules.h"
#include "support/TempDir.h"
#include "views/SaveAsText.h"

namespace quorvane::fuzz {

namespace {

Duration ReferenceDuration(std::int32_t deltaTicks) {
    const std::int64_t magnitude =
        (std::int64_t{deltaTicks} < 0 ? -std::int64_t{deltaTicks} : std::int64_t{deltaTicks});
    const std::int64_t tenThousandths = (magnitude * 10000 + 9) / 18 % 1'000'000'000;
    return Duration::FromTenThousandths(deltaTicks < 0 ? -tenThousandths : tenThousandths);
}

// The entries the reader makes of the records, one per record.
std::vector<LogEntry> ReferenceEntries(const std::vector<std::string>& records) {
    std::vector<LogEntry> entries;
    std::int32_t previousTicks = 0;
    for (const std::string& record : records) {
        const bool bracketed = record[0] == '[';
        std::int32_t ticks = bracketed ? HexToTicks(std::string_view(record).substr(1, 8)) : 0;
        if (ticks != 0) {
            const auto delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) -
                                                         static_cast<std::uint32_t>(previousTicks));
            if (!entries.empty()) {
                entries.back().Duration = ReferenceDuration(delta);
            }
            previousTicks = ticks;
        } else {
            ticks = previousTicks;
        }
        LogEntry entry;
        entry.Time = std::int64_t{ticks} * 5556 / 1000;
        entry.Event.Assign(bracketed ? record.substr(10)
                                     : reference::TrimRight(record) + " (time estimated)");
        entries.push_back(entry);
    }
    return entries;
}

// The status texts of a read: "Reading log file N%" with N rising from 0 to 100.
void CheckProgress(const std::vector<std::string>& texts) {
    constexpr std::string_view Prefix = "Reading log file ";
    int last = 0;
    for (const std::string& text : texts) {
        Require(text.starts_with(Prefix) && text.ends_with('%'), "a progress text");
        const std::string number = text.substr(Prefix.size(), text.size() - Prefix.size() - 1);
        Require(!number.empty() && number.size() <= 3 &&
                    number.find_first_not_of("0123456789") == std::string::npos,
                "a percentage");
        const int percent = std::stoi(number);
        Require(percent >= last && percent <= 100, "the percentage rises to at most 100");
        last = percent;
    }
    Require(!texts.empty() && texts.back() == "Reading log file 100%", "a read ends at 100%");
}

// A search text taken from the middle entry shown, so that searches find something as
// often as not; the direction and case rule follow from the size of the input.
void FindFromTheMiddle(Core& core, std::size_t size) {
    std::string text = "fail";
    if (const std::size_t count = core.state.ViewQueue.Count(); count > 0) {
        const LogEntry& middle =
            core.state.ViewQueue.At(RowNumber(static_cast<std::int64_t>((count + 1) / 2)));
        text = std::string(middle.Event.View().substr(size % 16, 1 + size % 7));
    }
    CheckedFind(core, text, (size & 1) != 0, (size & 2) != 0);
}

void CheckedExport(Core& core, const std::string& path) {
    core.window.SaveAnswers.emplace_back(path);
    SaveAsText(core.ctx);
    Require(core.window.StopMessages.empty(), "an export to a sound folder reports nothing");
    const std::string written = test::TempDir::Read(path);
    std::string expected;
    std::size_t lineEnds = 0;
    for (const LogEntry& entry : Entries(core.state.ViewQueue)) {
        const std::string line = reference::ExportLine(entry);
        Require(line.find("\r\n") == std::string::npos, "an export line holds no line end");
        expected += line + "\r\n";
        ++lineEnds;
    }
    std::size_t found = 0;
    for (std::size_t at = written.find("\r\n"); at != std::string::npos;
         at = written.find("\r\n", at + 2)) {
        ++found;
    }
    Require(found == lineEnds, "one CR LF line per shown entry");
    Require(written == expected, "each line is the shown entry's export line");
}

// The reader takes the file 64 KiB at a time. Whole lines of filler in front of the
// input put that boundary in the middle of the input's bytes, wherever its size says,
// so a line end, tab or Ctrl-Z split by it is read as well. The filler's lines end in
// `lineEnd`: with LF alone, the file is one whose line feeds end its lines unless the
// input brings a CR LF into its first 64 KiB.
void CheckReadAcrossBufferEnd(const test::TempDir& dir, std::string_view bytes,
                              std::string_view lineEnd) {
    constexpr std::size_t ReadSize = 64 * 1024;
    constexpr std::size_t FillerLine = 4096;  // few, long lines: the reader skips their ends
    const std::size_t filler = ReadSize - bytes.size() / 2;
    const std::size_t wholeLines = (filler - lineEnd.size()) / FillerLine;
    std::string file;
    file.reserve(filler + bytes.size());
    for (std::size_t i = 0; i < wholeLines; ++i) {
        file.append(FillerLine - lineEnd.size(), 'x').append(lineEnd);
    }
    file.append(filler - file.size() - lineEnd.size(), 'y').append(lineEnd);
    file.append(bytes);

    Core core;
    core.program.LogFileName.Assign(dir.Write("large.txt", file));
    core.state.LogFileSize = static_cast<std::int64_t>(file.size());
    ReadLog(core.ctx);
    Require(core.window.StopMessages.empty(), "a large log reads without a box");
    Require(Same(Entries(core.state.LogQueue), ReferenceEntries(test::RecordsByTheRules(file))),
            "lines split by a read of the file are whole entries");
}

}  // namespace

}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    static const test::TempDir dir;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string logPath = dir.Write("bootlog.txt", bytes);

    Core core;
    core.program.LogFileName.Assign(logPath);
    CheckLogFile(core.ctx);
    Require(core.state.LogFileSize == static_cast<std::int64_t>(size), "the check takes the size");
    if (core.state.LogFileSize == 0) {
        return 0;  // the program reads nothing then
    }
    // A progress point every few lines: the clock moves 7 hundredths a reading.
    core.clock.Step = 7;
    core.state.ProgressMark = TimeValue(0);
    ReadLog(core.ctx);
    Require(core.window.StopMessages.empty(), "a readable log reads without a box");
    CheckProgress(core.window.StatusHistory);
    const std::vector<LogEntry> expected = ReferenceEntries(test::RecordsByTheRules(bytes));
    Require(Same(Entries(core.state.LogQueue), expected), "one entry per line, as the rules say");

    const std::string exportPath = dir.File("export.txt");
    for (const std::int32_t delays : {0, 1}) {
        for (const std::int32_t failures : {0, 1}) {
            CheckedApplyFilters(core, delays, failures);
            for (const std::int16_t column : std::initializer_list<std::int16_t>{1, 2, 3}) {
                CheckedSort(core, column);
                CheckedSort(core, column);
            }
            FindFromTheMiddle(core, size);
            CheckedExport(core, exportPath);
        }
    }

    CheckReadAcrossBufferEnd(dir, bytes, "\r\n");
    CheckReadAcrossBufferEnd(dir, bytes, "\n");
    return 0;
}
