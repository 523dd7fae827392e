// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/FixedText.h"
#include "model/LastError.h"
#include "model/Simd.h"
#include "platform/FileSystem.h"

namespace quorvane {

using platform::AccessMode;

// The record lengths of the two files the program uses.
inline constexpr std::size_t LogRecordLength = 128;      // a line of the boot log
inline constexpr std::size_t ExportRecordLength = 1024;  // a line of an exported text

// Whether a LineFile's Create may make its file; the boot log is only ever opened.
enum class MayCreate { No, Yes };

// A text file seen as a sequence of fixed-length records, one per line.
//
// Reading cuts the bytes at CR LF, expands tabs to stops every 8 columns, ends the file
// at a Ctrl-Z that begins a line, and drops whatever of a line does not fit. A file whose
// first 64 KiB hold a line feed but no CR LF (a log that went through a tool that turned
// its line ends into LF alone) is cut at a line feed as well; every other rule stays.
// Writing appends a record without its trailing spaces, then CR LF. Every operation sets
// LastError (0 on success); none shows anything.
class LineFile {
  public:
    // `name` is the variable naming the file, read at each Create and Open (trailing
    // spaces ignored). `recordLength` is the record size L.
    LineFile(LastError& lastError, const FileNameText& name, std::size_t recordLength,
             MayCreate mayCreate);

    void Create();
    void Open(AccessMode mode);
    void Rewind();
    void ReadNext() {
        std::string_view line;
        if (ReadNextVerbatim(line) == 0) {
            ReadNextAnyForm();
        }
    }
    // ReadNext where the next line is verbatim: its text is its bytes as they lie in the
    // read buffer, so nothing is expanded, cut or copied (in a file cut at CR LF alone: a
    // line whole in the read buffer, shorter than a record, with no TAB or Ctrl-Z and no
    // CR but the one of the CR LF that ends it). Reads it as ReadNext does, sets `line`
    // to its LineText and returns its ByteCount (at least 2). Otherwise returns 0 and
    // changes nothing, and ReadNext reads the line with ReadNextAnyForm, which takes
    // every form of line.
    std::int64_t ReadNextVerbatim(std::string_view& line) {
        VerbatimRun run = BeginVerbatimRun();
        std::int64_t byteCount = 0;
        if (!NextVerbatim(run, line, byteCount)) {
            return 0;
        }
        EndVerbatimRun(run);
        return byteCount;
    }
    // A run of verbatim lines (see ReadNextVerbatim) read one after another straight from the
    // read buffer, with the reading position in the run itself: storing a line then makes
    // nothing of the file be read again. Between BeginVerbatimRun and EndVerbatimRun the file
    // is in the state of the last line before the run; nothing else may use it then.
    struct VerbatimRun {
        const char* start = nullptr;  // where the lines not yet accounted for begin
        const char* next = nullptr;   // the next line's first byte
        const char* end = nullptr;    // the end of the bytes in the read buffer
        const char* last = nullptr;   // the last line read in the run, if any
        std::size_t lastLength = 0;
    };
    VerbatimRun BeginVerbatimRun() {
        VerbatimRun run;
        // A file cut at line feeds has no verbatim lines: each is read by ReadNextAnyForm.
        if (file_.IsOpen() && reading_ && position_ < size_ && !lineFeedEnds_) {
            run.start = buffer_.data() + bufferStart_;
            run.next = run.start;
            run.end = buffer_.data() + bufferEnd_;
        }
        return run;
    }
    // ReadNextVerbatim within `run`: true, with the line and its ByteCount, when the next
    // line is verbatim; otherwise false, and nothing is changed.
    bool NextVerbatim(VerbatimRun& run, std::string_view& line, std::int64_t& byteCount) {
        const char* const p = run.next;
        const auto available = static_cast<std::size_t>(run.end - p);
        if (available == 0) {
            return false;
        }
        const std::size_t n = std::min(available, record_.size());
        const std::size_t length = FindSpecial<true>(p, n);
        if (length == n || p[length] != CarriageReturn || length + 1 == available ||
            p[length + 1] != LineFeed) {
            return false;
        }
        if (run.last == nullptr) {
            lastError_.Clear();  // as the read of each line does
            readError_ = 0;
        }
        run.last = p;
        run.lastLength = length;
        run.next = p + length + 2;
        line = std::string_view(p, length);
        byteCount = static_cast<std::int64_t>(length + 2);
        return true;
    }
    // Brings the file's state up to the last line read in `run`, as ReadNextVerbatim would
    // have left it, and starts the run afresh from there.
    void EndVerbatimRun(VerbatimRun& run) {
        if (run.last == nullptr) {
            return;
        }
        lineText_ = run.last;
        lineLength_ = run.lastLength;
        bufferStart_ += static_cast<std::size_t>(run.next - run.start);
        position_ += run.next - run.start;
        byteCount_ = static_cast<std::int64_t>(run.lastLength + 2);
        recordSeen_ = true;
        run.start = run.next;
        run.last = nullptr;
    }
    // A line that cannot be written whole leaves the file as it was (5).
    void Append();
    // What the queued appends tell of a line that could not be written: its number among
    // the lines queued since Open (the first is 1), with LastError set as Append would
    // have set it for that line. It may end the program or throw; the lines queued after
    // that one are then not written.
    using FailedLine = std::function<void(std::int64_t line)>;
    // Append for a run of lines: the record joins the lines waiting to be written, which
    // reach the file together in large writes once they fill the write buffer, and at
    // Flush and Close. Each keeps the rules of Append: a line that cannot be written whole
    // is not written at all, `failed` is told of it with the file ending at the last whole
    // line before it, and when `failed` returns the lines after it are written as Append
    // would write them, so that with room again the next one goes in. After Flush,
    // LastError is that of the last line queued (37 when the file is not open).
    // A caller that knows the record to be spaces past its first `used` characters says
    // so, and the rest is not looked at.
    void AppendQueued(const FailedLine& failed, std::size_t used = SIZE_MAX);
    void Flush(const FailedLine& failed);
    // Of a file open for writing that no Append has tried, also tells whether the file
    // takes data at all (5 when it refuses even an empty write).
    void Close();
    // Before any record since Open: the file size taken at Open. After ReadNext: the
    // bytes the record took. After Append: the bytes written.
    std::int64_t ByteCount() {
        if (!BeginOnOpenFile()) {
            return 0;
        }
        return recordSeen_ ? byteCount_ : size_;
    }

    bool IsOpen() const { return file_.IsOpen(); }

    // True when the open file may no longer be what Open found: its size or time of last
    // change differs from theirs at Open, or a read found it ending before the size taken
    // then. The records read may then mix two states of the file. False when closed.
    bool ChangedSinceOpen() const;

    // The record: exactly L bytes, padded with spaces.
    std::span<char> Record() {
        MakeRecord();
        lineText_ = nullptr;  // the caller may write the record
        lineLength_ = record_.size();
        return record_;
    }
    std::string_view RecordView() const {
        MakeRecord();
        return {record_.data(), record_.size()};
    }
    void SetRecord(std::string_view text);
    // The record without its padding, as the last ReadNext stored it: the characters of
    // the line (tabs expanded), at most L, trailing spaces of the line itself included.
    // Valid until the next operation on the file; a reader that needs no padded record
    // takes this, so the line is not copied.
    std::string_view LineText() const {
        return {lineText_ != nullptr ? lineText_ : record_.data(), lineLength_};
    }

  private:
    static constexpr char Tab = 9;
    static constexpr char LineFeed = 10;
    static constexpr char CarriageReturn = 13;
    static constexpr char CtrlZ = 26;

    // The offset of the first byte among CR and Ctrl-Z (and TAB, when `WithTab`, and LF,
    // when `WithLineFeed`) in p[0..n), or n when there is none. Most bytes of a line are
    // none of these, so whole runs of them are passed over at once. May read up to
    // simd::ScanOverRead bytes past p[n - 1].
    template <bool WithTab, bool WithLineFeed = false>
    static std::size_t FindSpecial(const char* p, std::size_t n) {
        if constexpr (WithTab && WithLineFeed) {
            return simd::FindAnyOf<CarriageReturn, CtrlZ, Tab, LineFeed>(p, n);
        } else if constexpr (WithTab) {
            return simd::FindAnyOf<CarriageReturn, CtrlZ, Tab>(p, n);
        } else if constexpr (WithLineFeed) {
            return simd::FindAnyOf<CarriageReturn, CtrlZ, LineFeed>(p, n);
        } else {
            return simd::FindAnyOf<CarriageReturn, CtrlZ>(p, n);
        }
    }

    // ReadNext for a line of any form: the one ReadNextVerbatim does not take.
    void ReadNextAnyForm();
    // Reads the record of the line at the read position, which is not the end of the
    // file; `LineFeedEnds` when a line feed alone ends a line in this file.
    template <bool LineFeedEnds>
    void ReadRecord();
    // Clears LastError for an operation on the open file; false, with 37 "File Not Open",
    // when the file is not open.
    [[nodiscard]] bool BeginOnOpenFile() {
        lastError_.Clear();
        if (!file_.IsOpen()) {
            lastError_.Set(error::FileNotOpen);
            return false;
        }
        return true;
    }
    // False, with 45 "Invalid Filename" or 52 "File Already Open", when `name` cannot
    // be created or opened now.
    [[nodiscard]] bool CanStartOn(std::string_view name);
    // Reads more of the file into the buffer behind its unread bytes; false at the end
    // of the data taken at Open, or when reading fails (the failure in readError_).
    [[nodiscard]] bool FillBuffer();
    // Consumes the rest of a line that did not fit: up to and including the next CR LF
    // (LF, when `LineFeedEnds`) or Ctrl-Z, or to the end of the data.
    template <bool LineFeedEnds>
    void SkipRestOfLine(std::int64_t& consumed);
    // A failed ReadNext: sequential reading ends until the next Rewind.
    void EndReading(int code);
    void ResetOpenState();
    // Writes the queued lines (AppendQueued) and forgets them, also when `failed` throws.
    void WritePending(const FailedLine& failed);
    // Makes room in the queue for one more line; false when there is no memory for it.
    [[nodiscard]] bool QueueHasRoom();
    // Copies a line that ReadNext left in the read buffer into the padded record.
    void MakeRecord() const {
        if (lineText_ != nullptr) {
            CopyLineToRecord();
        }
    }
    void CopyLineToRecord() const;

    LastError& lastError_;
    const FileNameText& name_;
    bool mayCreate_;
    // The padded record. A line that ReadNext found whole in the read buffer stays there
    // (lineText_) until the padded form is asked for.
    mutable std::vector<char> record_;
    mutable const char* lineText_ = nullptr;
    std::size_t lineLength_ = 0;  // the characters stored in the record

    platform::NativeFile file_;
    AccessMode mode_ = AccessMode::ReadOnlyExclusive;
    std::int64_t size_ = 0;        // taken at Open
    std::int64_t position_ = 0;    // next read position
    std::int64_t fileOffset_ = 0;  // bytes read from the file since Rewind
    std::int64_t byteCount_ = 0;
    bool reading_ = false;      // Rewind done and no read failure since
    bool recordSeen_ = false;   // a record read or written since Open
    bool appendTried_ = false;  // an Append tried since Open, whatever its result
    bool seekPending_ = false;  // Rewind done, the file not yet moved back to its start
    // A line feed alone ends a line: decided from the first 64 KiB at the first read
    // after each Rewind.
    bool lineFeedEnds_ = false;
    int readError_ = 0;                 // the failure of the last FillBuffer, 0 for none
    platform::ContentStamp openStamp_;  // taken at Open
    bool endedEarly_ = false;           // a read found the file shorter than at Open

    std::vector<char> buffer_;     // read buffer, allocated at the first Rewind
    std::size_t bufferStart_ = 0;  // unread bytes of buffer_ are [bufferStart_, bufferEnd_)
    std::size_t bufferEnd_ = 0;
    std::vector<char> line_;  // one line to write, with its CR LF
    // The queued lines not yet written, each with its CR LF, and where each of them ends.
    std::string pending_;
    std::vector<std::uint32_t> pendingEnds_;
    std::int64_t queuedLines_ = 0;  // lines queued since Open
};

}  // namespace quorvane
