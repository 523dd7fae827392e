#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace quorvane::analyze {

// Where a command's output goes: a file named with -o, written completely or not at
// all, or standard output.
//
// With a target, the output is written to a new temporary file beside it, which
// Commit moves over the target in one step (an existing file is replaced, never
// appended to, and keeps its permissions); a target that is neither a regular file
// nor missing (a device, a pipe) is written in place. Without one, the temporary file
// is in the system's temporary folder and Commit copies it to standard output. The
// temporary file is removed whatever happens.
class OutputFile {
  public:
    // Throws CommandError(Subject(), message) when no temporary file can be made.
    explicit OutputFile(std::optional<std::string> target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The name the core's file routines write to, in code page 1252.
    const std::string& WriteName() const { return writeName_; }
    // What error messages name: the target as given, or "standard output".
    const std::string& Subject() const { return subject_; }

    // Makes the written output the target's contents, or copies it to `out`. Throws
    // CommandError on failure, leaving the target as it was.
    void Commit(std::ostream& out);

  private:
    std::optional<std::string> target_;
    std::string subject_;
    std::string finalPath_;  // UTF-8: where the output goes on Commit
    std::string tempPath_;   // UTF-8; empty when writing in place
    std::string writeName_;
};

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
