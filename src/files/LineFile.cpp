// SPDX-License-Identifier: MIT

#include "files/LineFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvane {

namespace {

constexpr std::size_t TabStop = 8;

// Bytes read from the file at a time. The scan (LineFile::FindSpecial) may read
// simd::ScanOverRead bytes past the data it was given, so the buffer keeps that many
// behind its end.
constexpr std::size_t BufferSize = std::size_t{64} * 1024;
// The queued lines reach the file in writes of at least this many bytes (the last of a
// run excepted): few enough calls that writing costs what the disk takes.
constexpr std::size_t WriteBufferSize = std::size_t{1} << 20;
// The first bytes of a file that decide whether a line feed alone ends its lines.
constexpr std::size_t LineEndWindow = std::size_t{64} * 1024;
static_assert(LineEndWindow <= BufferSize, "the first fill holds the whole window");

constexpr char LineFeedByte = 10;
constexpr char CarriageReturnByte = 13;

// True when `bytes` hold a line feed but no CR LF: lines that ended in CR LF once and
// lost their CRs. A file with a CR LF in them is cut at CR LF alone, as always.
bool LineFeedEndsLines(std::string_view bytes) {
    std::size_t at = bytes.find(LineFeedByte);
    if (at == std::string_view::npos) {
        return false;
    }
    for (; at != std::string_view::npos; at = bytes.find(LineFeedByte, at + 1)) {
        if (at > 0 && bytes[at - 1] == CarriageReturnByte) {
            return false;  // most files: their first line end says so at once
        }
    }
    return true;
}

}  // namespace

LineFile::LineFile(LastError& lastError, const FileNameText& name, std::size_t recordLength,
                   MayCreate mayCreate)
    : lastError_(lastError),
      name_(name),
      mayCreate_(mayCreate == MayCreate::Yes),
      record_(recordLength, ' '),
      lineLength_(recordLength) {
    line_.reserve(recordLength + 2);
}

bool LineFile::CanStartOn(std::string_view name) {
    if (name.empty()) {
        lastError_.Set(error::InvalidFilename);
        return false;
    }
    if (file_.IsOpen()) {
        lastError_.Set(error::FileAlreadyOpen);
        return false;
    }
    return true;
}

void LineFile::SetRecord(std::string_view text) {
    const std::size_t n = std::min(text.size(), record_.size());
    std::memcpy(record_.data(), text.data(), n);
    std::memset(record_.data() + n, ' ', record_.size() - n);
    lineText_ = nullptr;
    lineLength_ = record_.size();
}

void LineFile::CopyLineToRecord() const {
    std::memcpy(record_.data(), lineText_, lineLength_);
    std::memset(record_.data() + lineLength_, ' ', record_.size() - lineLength_);
    lineText_ = nullptr;
}

void LineFile::ResetOpenState() {
    size_ = 0;
    position_ = 0;
    fileOffset_ = 0;
    byteCount_ = 0;
    reading_ = false;
    recordSeen_ = false;
    appendTried_ = false;
    seekPending_ = false;
    lineFeedEnds_ = false;
    readError_ = 0;
    openStamp_ = {};
    endedEarly_ = false;
    bufferStart_ = 0;
    bufferEnd_ = 0;
    pending_.clear();
    pendingEnds_.clear();
    queuedLines_ = 0;
}

void LineFile::Create() {
    lastError_.Clear();
    if (!mayCreate_) {
        lastError_.Set(error::NoCreateAttribute);
        return;
    }
    const std::string_view name = name_.Trimmed();
    if (!CanStartOn(name)) {
        return;
    }
    lastError_.Set(platform::CreateEmptyFile(name));
}

void LineFile::Open(AccessMode mode) {
    lastError_.Clear();
    const std::string_view name = name_.Trimmed();
    if (!CanStartOn(name)) {
        return;
    }
    ResetOpenState();
    int code = platform::OpenFile(name, mode, file_);
    if (code == error::None) {
        code = file_.Stamp(openStamp_);
        size_ = openStamp_.Size;
        if (code != error::None) {
            // The stamp's code is the one to report; a close failing after it adds nothing.
            static_cast<void>(file_.Close());
            size_ = 0;
        }
    }
    mode_ = mode;
    lastError_.Set(code);
}

void LineFile::Rewind() {
    if (!BeginOnOpenFile()) {
        return;
    }
    if (buffer_.empty()) {
        buffer_.resize(BufferSize + simd::ScanOverRead);
    }
    position_ = 0;
    fileOffset_ = 0;
    bufferStart_ = 0;
    bufferEnd_ = 0;
    readError_ = 0;
    seekPending_ = true;
    lineFeedEnds_ = false;
    reading_ = true;
}

bool LineFile::FillBuffer() {
    if (fileOffset_ >= size_) {
        return false;  // later growth of the file is not seen
    }
    if (seekPending_) {
        readError_ = file_.SeekToStart();
        if (readError_ != error::None) {
            return false;
        }
        seekPending_ = false;
    }
    const bool first = fileOffset_ == 0;
    const std::size_t unread = bufferEnd_ - bufferStart_;
    if (bufferStart_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + bufferStart_, unread);
        bufferStart_ = 0;
        bufferEnd_ = unread;
    }
    const auto left = static_cast<std::uint64_t>(size_ - fileOffset_);
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(BufferSize - bufferEnd_, left));
    std::size_t got = 0;
    readError_ = file_.Read(buffer_.data() + bufferEnd_, want, got);
    if (readError_ != error::None) {
        return false;
    }
    if (got == 0) {
        size_ = fileOffset_;  // the file became shorter since it was opened
        endedEarly_ = true;
        return false;
    }
    bufferEnd_ += got;
    fileOffset_ += static_cast<std::int64_t>(got);
    if (first) {
        // The first bytes decide the line end: all of the window, however the system
        // hands them out.
        while (bufferEnd_ < want) {
            readError_ = file_.Read(buffer_.data() + bufferEnd_, want - bufferEnd_, got);
            if (readError_ != error::None) {
                return false;
            }
            if (got == 0) {
                size_ = fileOffset_;
                endedEarly_ = true;
                break;
            }
            bufferEnd_ += got;
            fileOffset_ += static_cast<std::int64_t>(got);
        }
        lineFeedEnds_ = LineFeedEndsLines(
            std::string_view(buffer_.data(), std::min(bufferEnd_, LineEndWindow)));
    }
    return true;
}

bool LineFile::ChangedSinceOpen() const {
    if (!file_.IsOpen()) {
        return false;
    }
    platform::ContentStamp now;
    // A file that cannot even be looked at any more is not known to be unchanged.
    return endedEarly_ || file_.Stamp(now) != error::None || now != openStamp_;
}

void LineFile::EndReading(int code) {
    reading_ = false;
    lastError_.Set(code);
}

void LineFile::ReadNextAnyForm() {
    if (!BeginOnOpenFile()) {
        return;
    }
    readError_ = 0;
    if (!reading_ || position_ >= size_) {
        EndReading(error::RecordNotAvailable);
        return;
    }
    if (bufferStart_ == bufferEnd_) {
        MakeRecord();  // the last line may still lie in the buffer that is refilled now
        if (!FillBuffer()) {
            EndReading(readError_ != error::None ? readError_ : error::RecordNotAvailable);
            return;
        }
        // The line after a refill is most often verbatim, left where it is. (Without a
        // refill ReadNext has found already that it is not.)
        std::string_view verbatim;
        if (ReadNextVerbatim(verbatim) != 0) {
            return;
        }
    }
    if (buffer_[bufferStart_] == CtrlZ) {
        EndReading(error::RecordNotAvailable);  // the file ends here, whatever follows
        return;
    }

    if (lineFeedEnds_) {
        ReadRecord<true>();
    } else {
        ReadRecord<false>();
    }
}

template <bool LineFeedEnds>
void LineFile::ReadRecord() {
    const std::size_t length = record_.size();
    lineText_ = nullptr;  // the record is written below
    char* const record = record_.data();
    std::memset(record, ' ', length);
    std::size_t column = 0;
    std::int64_t consumed = 0;
    bool lineEnded = false;  // by CR LF or by Ctrl-Z, rather than by a full record

    // Every stored character takes at least one column, so the record is full (L
    // characters stored) no later than L bytes have been consumed.
    while (column < length) {
        if (bufferStart_ == bufferEnd_ && !FillBuffer()) {
            lineEnded = true;  // the end of the data
            break;
        }
        const char* const p = buffer_.data() + bufferStart_;
        const std::size_t n = std::min(bufferEnd_ - bufferStart_, length - column);
        const std::size_t run = FindSpecial<true, LineFeedEnds>(p, n);
        std::memcpy(record + column, p, run);
        column += run;
        bufferStart_ += run;
        consumed += static_cast<std::int64_t>(run);
        if (run == n) {
            continue;
        }
        const char c = p[run];
        if (c == Tab) {
            ++bufferStart_;
            ++consumed;
            column = std::min((column / TabStop + 1) * TabStop, length);
        } else if (c == CtrlZ || (LineFeedEnds && c == LineFeed)) {
            // Either ends the record and is not stored; the next one begins right after it.
            ++bufferStart_;
            ++consumed;
            lineEnded = true;
            break;
        } else {
            // A CR ends the line only when an LF follows; otherwise it is a character.
            if (bufferStart_ + 1 == bufferEnd_ && !FillBuffer() && readError_ != error::None) {
                break;
            }
            if (bufferStart_ + 1 < bufferEnd_ && buffer_[bufferStart_ + 1] == LineFeed) {
                bufferStart_ += 2;
                consumed += 2;
                lineEnded = true;
                break;
            }
            record[column++] = CarriageReturn;
            ++bufferStart_;
            ++consumed;
        }
    }
    lineLength_ = column;
    if (!lineEnded && readError_ == error::None) {
        SkipRestOfLine<LineFeedEnds>(consumed);
    }
    if (readError_ != error::None) {
        EndReading(readError_);
        return;
    }
    position_ += consumed;
    byteCount_ = consumed;
    recordSeen_ = true;
}

template <bool LineFeedEnds>
void LineFile::SkipRestOfLine(std::int64_t& consumed) {
    for (;;) {
        if (bufferStart_ == bufferEnd_ && !FillBuffer()) {
            return;
        }
        const char* const p = buffer_.data() + bufferStart_;
        const std::size_t n = bufferEnd_ - bufferStart_;
        const std::size_t run = FindSpecial<false, LineFeedEnds>(p, n);
        bufferStart_ += run;
        consumed += static_cast<std::int64_t>(run);
        if (run == n) {
            continue;
        }
        const char c = p[run];
        ++bufferStart_;
        ++consumed;
        if (c == CtrlZ || (LineFeedEnds && c == LineFeed)) {
            return;
        }
        if (LineFeedEnds) {
            continue;  // a CR: the line feed after it, if any, ends the line
        }
        // The CR just consumed ends the line when an LF follows it.
        if (bufferStart_ == bufferEnd_ && !FillBuffer()) {
            return;
        }
        if (buffer_[bufferStart_] == LineFeed) {
            ++bufferStart_;
            ++consumed;
            return;
        }
    }
}

void LineFile::Append() {
    if (!BeginOnOpenFile()) {
        return;
    }
    if (mode_ != AccessMode::WriteShared) {
        lastError_.Set(error::AccessDenied);
        return;
    }
    appendTried_ = true;
    const std::string_view text = TrimTrailingSpaces(RecordView());
    line_.assign(text.begin(), text.end());
    line_.push_back(CarriageReturn);
    line_.push_back(LineFeed);
    // A line that does not fit whole is not written at all (the file keeps ending at
    // its last whole line), so a later Append never continues a torn one.
    if (file_.WriteAtEnd(line_.data(), line_.size()) != error::None) {
        lastError_.Set(error::AccessDenied);
        return;
    }
    byteCount_ = static_cast<std::int64_t>(line_.size());
    size_ += byteCount_;
    recordSeen_ = true;
}

void LineFile::AppendQueued(const FailedLine& failed, std::size_t used) {
    ++queuedLines_;
    if (!BeginOnOpenFile()) {
        failed(queuedLines_);
        return;
    }
    if (mode_ != AccessMode::WriteShared) {
        lastError_.Set(error::AccessDenied);
        failed(queuedLines_);
        return;
    }
    if (!QueueHasRoom()) {
        // No memory for the queue: the line goes straight to the file, after the ones
        // queued before it, as Append writes it.
        Flush(failed);
        Append();
        if (lastError_.IsSet()) {
            failed(queuedLines_);
        }
        return;
    }
    appendTried_ = true;
    const std::size_t start = pending_.size();
    pending_ += TrimTrailingSpaces(RecordView().substr(0, used));
    pending_ += CarriageReturn;
    pending_ += LineFeed;
    pendingEnds_.push_back(static_cast<std::uint32_t>(pending_.size()));
    byteCount_ = static_cast<std::int64_t>(pending_.size() - start);
    size_ += byteCount_;
    recordSeen_ = true;
    if (pending_.size() >= WriteBufferSize) {
        WritePending(failed);
    }
}

bool LineFile::QueueHasRoom() {
    // The queue never holds more than one line past WriteBufferSize: it is written then.
    const std::size_t most = WriteBufferSize + record_.size() + 2;
    static_assert(WriteBufferSize + ExportRecordLength + 2 <= UINT32_MAX);
    try {
        if (pending_.capacity() < most) {
            pending_.reserve(most);
        }
        if (pendingEnds_.size() == pendingEnds_.capacity()) {
            pendingEnds_.reserve(std::max<std::size_t>(4096, 2 * pendingEnds_.capacity()));
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void LineFile::Flush(const FailedLine& failed) {
    if (!file_.IsOpen()) {
        lastError_.Set(error::FileNotOpen);
    } else if (!pendingEnds_.empty()) {
        WritePending(failed);
    }
    // With nothing queued, LastError stays as the last line queued left it.
}

void LineFile::WritePending(const FailedLine& failed) {
    // Whatever happens, the lines are written once: a `failed` that throws leaves the
    // ones after its line unwritten, as they would be had each been appended in turn.
    struct Forget {
        LineFile& file;
        ~Forget() {
            file.pending_.clear();
            file.pendingEnds_.clear();
        }
    } forget{*this};
    lastError_.Clear();
    const std::int64_t first = queuedLines_ - static_cast<std::int64_t>(pendingEnds_.size()) + 1;
    const char* const bytes = pending_.data();
    const std::size_t total = pending_.size();
    std::size_t line = 0;  // the first line not yet in the file
    std::size_t from = 0;  // where it begins
    while (from < total) {
        std::size_t written = 0;
        const int code = file_.WriteSomeAtEnd(bytes + from, total - from, written);
        if (code == error::None && written == total - from) {
            lastError_.Clear();  // the last line went in
            return;
        }
        // The write stopped short (a full disk, a file size limit) or failed: the lines
        // before the one it stopped in are in the file whole. That one is written on its
        // own as Append writes it, which decides whether it fails, as it does when each
        // line is written in turn: the system stops at the same place, and where a large
        // write is refused outright (Windows with less room than the write) a line may
        // still fit.
        const std::size_t stop = from + written;
        while (pendingEnds_[line] <= stop) {
            ++line;
        }
        const std::size_t start = line == 0 ? 0 : pendingEnds_[line - 1];
        const std::size_t end = pendingEnds_[line];
        int lineCode = error::None;
        if (stop == start || file_.TakeBackEnd(stop - start)) {
            lineCode = file_.WriteAtEnd(bytes + start, end - start);
        } else {
            // Its part cannot be taken back: the rest of the line follows it.
            lineCode = file_.WriteAtEnd(bytes + stop, end - stop);
        }
        ++line;
        from = end;
        lastError_.Clear();
        if (lineCode != error::None) {
            lastError_.Set(error::AccessDenied);
            failed(first + static_cast<std::int64_t>(line) - 1);
        }
    }
}

void LineFile::Close() {
    if (!BeginOnOpenFile()) {
        return;
    }
    // Lines still queued are written now; which of them failed no one is told here, only
    // that one did.
    bool queuedFailed = false;
    Flush([&queuedFailed](std::int64_t) { queuedFailed = true; });
    // A file opened for writing that no Append has tried may refuse every byte (a full
    // device): an empty write asks, so that such a file is not taken for an empty one
    // that was written. It fails as a failed line does.
    int code = error::None;
    if (mode_ == AccessMode::WriteShared && !appendTried_) {
        const char nothing = 0;
        if (file_.WriteAtEnd(&nothing, 0) != error::None) {
            code = error::AccessDenied;
        }
    }
    if (queuedFailed) {
        code = error::AccessDenied;
    }
    const int closed = file_.Close();
    code = code != error::None ? code : closed;
    ResetOpenState();
    lastError_.Set(code);
}

}  // namespace quorvane
