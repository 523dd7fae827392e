#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/FixedText.h"
#include "model/LastError.h"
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
// at a Ctrl-Z that begins a line, and drops whatever of a line does not fit. Writing
// appends a record without its trailing spaces, then CR LF. Every operation sets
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
    void ReadNext();
    // A line that cannot be written whole leaves the file as it was (5).
    void Append();
    // Of a file open for writing that no Append has tried, also tells whether the file
    // takes data at all (5 when it refuses even an empty write).
    void Close();
    // Before any record since Open: the file size taken at Open. After ReadNext: the
    // bytes the record took. After Append: the bytes written.
    std::int64_t ByteCount();

    bool IsOpen() const { return file_.IsOpen(); }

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
    // Clears LastError for an operation on the open file; false, with 37 "File Not Open",
    // when the file is not open.
    bool BeginOnOpenFile();
    // False, with 45 "Invalid Filename" or 52 "File Already Open", when `name` cannot
    // be created or opened now.
    bool CanStartOn(std::string_view name);
    // Reads more of the file into the buffer behind its unread bytes; false at the end
    // of the data taken at Open, or when reading fails (the failure in readError_).
    bool FillBuffer();
    // Consumes the rest of a line that did not fit: up to and including the next CR LF
    // or Ctrl-Z, or to the end of the data.
    void SkipRestOfLine(std::int64_t& consumed);
    // A failed ReadNext: sequential reading ends until the next Rewind.
    void EndReading(int code);
    void ResetOpenState();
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
    int readError_ = 0;         // the failure of the last FillBuffer, 0 for none

    std::vector<char> buffer_;     // read buffer, allocated at the first Rewind
    std::size_t bufferStart_ = 0;  // unread bytes of buffer_ are [bufferStart_, bufferEnd_)
    std::size_t bufferEnd_ = 0;
    std::vector<char> line_;  // one line to write, with its CR LF
};

}  // namespace quorvane
