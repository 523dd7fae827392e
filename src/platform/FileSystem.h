// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::platform {

// The ways a line file is opened.
enum class AccessMode {
    ReadOnlyExclusive,  // read only; no other open of the file may succeed meanwhile
    WriteShared,        // write only; others may read and write it meanwhile
    // Read only; other shared readers may read it meanwhile, but the open fails while
    // the file is held for exclusive use, and an exclusive open fails while it is open.
    // On Windows a writer is refused too; on POSIX, where writers take no lock of their
    // own, a writer that locks the file for itself (an exclusive flock, as `flock -x`
    // takes) is. The command-line tool reads logs so, so that many can read one log.
    ReadShared,
};

// What tells one state of a file's content from a later one: its size and the time of
// its last change, to the system's resolution.
struct ContentStamp {
    std::int64_t Size = 0;
    std::int64_t Modified = 0;  // in the system's own units
    bool operator==(const ContentStamp&) const = default;
};

// The bytes of a file a FileProvider opened (platform/FileProvider.h), read as NativeFile reads a
// file of the system; each call returns 0 or an error code of model/ErrorCodes.h.
class FileSource {
  public:
    virtual ~FileSource() = default;
    // Reads up to `size` bytes at the current position; `got` is 0 at the end.
    [[nodiscard]] virtual int Read(void* buffer, std::size_t size, std::size_t& got) = 0;
    [[nodiscard]] virtual int Size(std::int64_t& size) const = 0;
    [[nodiscard]] virtual int SeekToStart() = 0;
};

// An open operating-system file, or the bytes of a file a FileProvider opened
// (platform/FileProvider.h). Move-only; closes itself when destroyed.
// Every operation returns 0 or an error code: 2, 3, 4, 5 as the file operations use
// them, or the system's own number for anything else, unless that number is one of the
// program's own codes for another failure, which is reported as 5 (posix::ErrorFromErrno
// and FileErrorCode list them). A failure the system gives no number for is never 0: a
// write the system took only in part is ENOSPC on POSIX and ERROR_WRITE_FAULT on
// Windows, a Windows call that failed without a reason ERROR_GEN_FAILURE.
class NativeFile {
  public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool IsOpen() const { return handle_ != Invalid; }

    // Reads up to `size` bytes at the current position; `got` is 0 at the end.
    [[nodiscard]] int Read(void* buffer, std::size_t size, std::size_t& got);
    // Writes all `size` bytes at the end of the file in one call. A write that only
    // partly fits is taken back where TakeBackEnd can, so the file ends where it ended
    // before; where it cannot (Windows), the part written stays.
    // An empty write still asks the system, which tells whether the file takes data.
    [[nodiscard]] int WriteAtEnd(const void* buffer, std::size_t size);
    // Writes up to `size` bytes at the end of the file in one call of the system's, which
    // may take fewer than asked: `written` tells how many it took. Returns 0 when it took
    // some, or all of an empty write; otherwise the failure, with `written` 0. Nothing is
    // taken back: that is for the caller (TakeBackEnd).
    [[nodiscard]] int WriteSomeAtEnd(const void* buffer, std::size_t size, std::size_t& written);
    // Cuts the last `count` bytes this open wrote off the end of the file, so that it ends
    // where it ended before them. False, with nothing changed, where that cannot be done:
    // another program has written after them, or the system cannot shorten a file that is
    // open for appending only (Windows).
    bool TakeBackEnd(std::size_t count);
    [[nodiscard]] int Size(std::int64_t& size) const;
    [[nodiscard]] int Stamp(ContentStamp& stamp) const;
    // Moves the read position to the first byte.
    [[nodiscard]] int SeekToStart();
    [[nodiscard]] int Close();

  private:
    friend int OpenFile(std::string_view path, AccessMode mode, NativeFile& file);
    static constexpr std::intptr_t Invalid = -1;
    // The handle of a file whose bytes come from `source_`.
    static constexpr std::intptr_t Provided = -2;
    std::intptr_t handle_ = Invalid;
    std::unique_ptr<FileSource> source_;
};

// Opens an existing file (never creates one). A directory cannot be opened (5). Where
// names have case, a log to read (ReadOnlyExclusive, ReadShared) is also found under a
// name that differs from the given one only in the case of its letters; a file to write
// is only ever the one of exactly the given name.
[[nodiscard]] int OpenFile(std::string_view path, AccessMode mode, NativeFile& file);

// True when another open of the file at `path` keeps OpenFile in `mode` out now: a
// sharing conflict, which an open that failed with 5 can be told apart by from a missing
// permission. False when there is no such conflict or the file cannot be looked at.
bool HeldByAnotherOpen(std::string_view path, AccessMode mode);

// True when OpenFile in mode ReadOnlyExclusive would find a file (not a folder) under
// `path`, found as OpenFile finds it.
bool ExistingFileFound(std::string_view path);

// Creates the file empty, replacing an existing one of exactly that name (never another
// that differs from it only in case); leaves it closed.
[[nodiscard]] int CreateEmptyFile(std::string_view path);

struct LocalDateTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

struct FoundFile {
    std::string Name;       // the file's own name
    std::string ShortName;  // its 8.3 name where the file system has one, else empty
    std::uint8_t Attributes =
        0;  // read-only 0x01, hidden 0x02, system 0x04, directory 0x10, archive 0x20
    std::int64_t Size = 0;
    LocalDateTime Modified;  // local time of the last modification
};

// Appends every file matching `pattern` (a path whose last part may hold "*" and "?")
// in the order the file system reports them. Without a wildcard it finds at most the
// one file of that name; so it does where the file system allows "*" and "?" in names
// and `pattern` names an existing file. Hidden and system files are reported only on
// request.
enum class HiddenAndSystem { Skipped, Listed };
void FindFiles(std::string_view pattern, HiddenAndSystem hiddenAndSystem,
               std::vector<FoundFile>& found);

// Makes the names the file system is given and gives back bytes of the character set
// of the LC_CTYPE locale, as the system's command-line programs take them, where that
// set is neither UTF-8 nor plain ASCII. Until then, and otherwise, they are UTF-8, as
// the window's toolkit has them. Nothing changes on Windows, whose file functions take
// the code page's bytes as they are.
void UseLocaleFileNames();

// Makes `path` the process's working directory; false when that fails.
[[nodiscard]] bool SetWorkingDirectory(std::string_view path);

// True when the two names are the same ignoring the case of the letters A to Z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when `name` matches `pattern` with "*" (any run) and "?" (any one character),
// ignoring the case of the letters A to Z, as the file names of the logs' home system do.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace quorvane::platform
