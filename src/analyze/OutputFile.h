// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace quorvane::analyze {

class FileWriter;

// Where a command's output goes: standard output, or the file named with -o, written
// completely or not at all.
//
// - No name, or "-": standard output, written as the output is made.
// - A name of one of the program's open descriptors (/dev/stdout, /dev/stderr,
//   /dev/fd/N, /proc/self/fd/N): that descriptor, written where it stands (a file
//   opened for appending is appended to).
// - A device, a pipe or another process's descriptor: written in place through the
//   file routines.
// - Otherwise the file of exactly the name given (a symbolic link leads to the file it
//   names). The output goes to a new file beside it, readable by its owner only, which
//   Commit makes the file's contents. The same open as the window's Save As makes comes
//   first: a file the user may not write, or one that another program holds for
//   exclusive reading, is refused and stays as it was. The new file replaces the old
//   one in one step, with the old one's permissions, owner and group; where that would
//   lose something (a file of several hard links, an owner or group the user cannot
//   give the new file, a folder the user may not add to) the finished output is copied
//   into the old file instead, the temporary file then being in the system's temporary
//   folder when it cannot be beside it. The temporary file is removed whatever
//   happens, also when the program is ended by a signal (InstallSignalCleanup).
class OutputFile {
  public:
    // `out` is standard output. Throws CommandError(Subject(), message) when the target
    // cannot be written.
    OutputFile(const std::optional<std::string>& target, std::ostream& out);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // What error messages name: the target as given, or "standard output".
    const std::string& Subject() const { return subject_; }
    // True when the output is an open stream written with Write alone; false when the
    // core's file routines may write it under WriteName().
    bool Streams() const { return stream_ != nullptr || descriptor_ >= 0; }
    // The name the core's file routines write to, in code page 1252 (not Streams()).
    const std::string& WriteName() const { return writeName_; }

    // Writes bytes to the output, in every case. Throws CommandError on failure.
    void Write(std::string_view bytes);
    // Makes the written output the target's contents. Throws CommandError on failure,
    // leaving a replaced target as it was.
    void Commit();

  private:
    void UseDescriptor(int fd);
    // 0, or the errno of the failure.
    [[nodiscard]] int OpenTemporaryFile(const std::string& folder);
    void MakeTemporaryFile();
    void FlushDescriptor();
    void Replace();
    void CopyIntoTarget();
    void RemoveTemporaryFile();

    std::ostream* stream_ = nullptr;
    int descriptor_ = -1;  // an open descriptor written directly, not ours to close
    std::string buffer_;   // for descriptor_
    std::string subject_;
    std::string writeName_;
    std::unique_ptr<FileWriter> writer_;  // Write's writer under WriteName(), once used
    // A replaced target: the file itself (UTF-8, symbolic links followed), the open that
    // holds it as the window's Save As would until Commit, and what it was.
    std::string finalPath_;
    platform::NativeFile held_;
    std::optional<struct stat> existing_;
    int folder_ = -1;     // the target's folder
    int temporary_ = -1;  // the temporary file in it, named temporaryName_
    std::string temporaryName_;
    std::string temporaryPath_;  // UTF-8
    bool copyInto_ = false;      // the temporary file is not beside the target
};

// Makes the program's ending by a signal remove a temporary output file first (Ctrl-C,
// SIGTERM, SIGHUP, SIGQUIT), and makes a closed pipe or a file size limit a failed
// write rather than the program's end (SIGPIPE and SIGXFSZ ignored). For main.
void InstallSignalCleanup();

// Writes bytes to a file through the core's file layer, buffered; failures throw
// CommandError(subject, the program's message for the code), a failed write being
// Access Denied as for the window's Save As.
class FileWriter {
  public:
    FileWriter(const std::string& name, std::string subject);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void Write(std::string_view bytes);
    // Writes what is buffered and closes the file.
    void Finish();

  private:
    void Flush();

    std::string subject_;
    platform::NativeFile file_;
    std::string buffer_;
};

}  // namespace quorvane::analyze
