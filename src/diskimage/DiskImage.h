#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diskimage/FatDirectory.h"
#include "diskimage/ImageFormat.h"

namespace quorvane::diskimage {

// A boot log found in the root folder of one of an image's drives.
struct FoundLog {
    char Drive = 'C';
    FatEntry File;
};

// A virtual machine's disk image, opened through The Sleuth Kit: raw, VHD and VMDK by
// its own readers, QCOW2 through libqcow and VDI through VdiImage. The FAT file systems
// found on it (the disk itself, or its primary and logical partitions) are its drives in
// the order they lie on the disk, except that the first whose root holds BOOTLOG.TXT is
// C: (the first FAT drive when none does); the others follow as D:, E:, ... The image is
// only ever read.
class DiskImage {
  public:
    DiskImage();
    ~DiskImage();
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    // Opens the image; false with `message` saying what is wrong with it.
    [[nodiscard]] bool Open(const std::string& utf8Path, std::string& message);

    ImageFormat Format() const { return format_; }
    // The drive letters, from C: on.
    std::vector<char> Drives() const;

    // Finds the file `path` (folders separated by "\" or "/", any case, long or 8.3
    // names) on `drive`: 0 with `file` set, 3 when the drive or a folder on the way does
    // not exist, 2 when the file does not, 5 with `message` when the image cannot be read.
    [[nodiscard]] int Find(char drive, std::string_view path, FatEntry& file, std::string& message);

    // Reads the file `path` as Find finds it: hands its bytes in order to `sink`, all
    // the entry's size of them. False with `message` when the file is not found or its
    // bytes cannot all be read (a broken cluster chain, one shorter than the size, a
    // read error), or when `sink` says stop.
    [[nodiscard]] bool Read(char drive, std::string_view path,
                            const std::function<bool(const char*, std::size_t)>& sink,
                            std::string& message);

    // The boot logs (BOOTLOG.TXT and BOOTLOG.PRV) in the root of each drive.
    std::vector<FoundLog> BootLogs();

  private:
    int Resolve(char drive, std::string_view path, FatEntry& file, std::string& tskPath,
                std::string& message);

    struct Parts;
    std::unique_ptr<Parts> parts_;
    ImageFormat format_ = ImageFormat::Unknown;
};

}  // namespace quorvane::diskimage
