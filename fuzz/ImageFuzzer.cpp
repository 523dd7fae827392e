// SPDX-License-Identifier: MIT

// The road from a disk image's bytes to the entries of its boot log: the image opened,
// its drives and boot logs found, each log read straight from it, then the log check
// and the read of C:\BOOTLOG.TXT through the platform's file calls as the window takes
// them. Whatever the bytes (a mutated boot sector, FAT, directory, VHD footer or VDI
// header), every step ends with the file read whole or with a message, never a crash
// or a hang; a log read whole has exactly the size its entry gives.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core.h"
#include "FuzzTarget.h"
#include "Require.h"
#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "diskimage/DiskImage.h"
#include "diskimage/ImageFiles.h"

namespace quorvane::fuzz {

namespace {

// The bytes as a file of their own, in memory, named by its /proc path.
class MemoryFile {
  public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : fd_(::memfd_create("quorvane-fuzz-image", MFD_CLOEXEC)) {
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        Require(fd_ >= 0 && done == size, "the input is written to memory");
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

}  // namespace

}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using fuzz::Require;
    const fuzz::MemoryFile file(data, size);

    diskimage::DiskImage image;
    std::string message;
    std::int64_t logSize = -1;  // C:\BOOTLOG.TXT's size when it reads whole
    if (image.Open(file.Path(), message)) {
        for (const diskimage::FoundLog& log : image.BootLogs()) {
            std::int64_t got = 0;
            message.clear();
            const bool whole = image.Read(
                log.Drive, log.File.ShortName,
                [&got](const char*, std::size_t n) {
                    got += static_cast<std::int64_t>(n);
                    return true;
                },
                message);
            Require(whole ? got == log.File.Size : !message.empty(),
                    "a log reads whole, with the size of its entry, or fails with a message");
            if (whole && log.Drive == 'C' && log.File.ShortName == "BOOTLOG.TXT") {
                logSize = got;
            }
        }
    } else {
        Require(!message.empty(), "an image that cannot be opened says why");
    }

    // The same log through the core, as the window opens an image.
    diskimage::InstallImageFiles();
    fuzz::Core core;
    core.program.LogFileName.Assign(file.Path());
    CheckLogFile(core.ctx);
    if (core.state.LogFileSize > 0) {
        Require(logSize < 0 || core.state.LogFileSize == logSize,
                "the core sees the size the image gives");
        ReadLog(core.ctx);
    }
    return 0;
}
