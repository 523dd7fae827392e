// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvane::analyze {

// A log that comes as a stream rather than as a file with a size: standard input given
// as "-" when it is not a file, a pipe or FIFO, a terminal or another character device.
// Its bytes are taken whole into an anonymous file in memory, which the reader then
// opens by a name of its own, so that the log is read as a file on disk is, with the
// size its progress needs and nothing left behind however the program ends.
class StreamedLog {
  public:
    // The stream at `path` as given ("-" for standard input) whose system name is
    // `systemPath`, taken whole; null when `path` is no stream (a file, or nothing at
    // all), which the reader then opens and reads, or fails to, as any file. A stream that
    // cannot be read whole throws CommandError with the reason.
    static std::unique_ptr<StreamedLog> Take(const std::string& path,
                                             const std::string& systemPath);
    ~StreamedLog();
    StreamedLog(const StreamedLog&) = delete;
    StreamedLog& operator=(const StreamedLog&) = delete;

    // The name under which the reader opens the bytes taken.
    const std::string& Name() const { return name_; }
    std::int64_t Size() const { return size_; }

  private:
    StreamedLog(int fd, std::int64_t size);
    int fd_;
    std::int64_t size_;
    std::string name_;
};

}  // namespace quorvane::analyze
