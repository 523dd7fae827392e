// SPDX-License-Identifier: MIT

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

struct DiskImageParts;

// A file of a drive of an open DiskImage, read straight from the image: where its
// clusters lie is worked out when it is opened, so that a broken chain (a loop, a cluster
// past the end of the drive, fewer clusters than the size needs) is found then. Valid
// while its DiskImage is open.
class DiskFile {
  public:
    DiskFile() = default;
    ~DiskFile() = default;
    DiskFile(DiskFile&&) = default;
    DiskFile& operator=(DiskFile&&) = default;

    std::int64_t Size() const { return size_; }
    // The entry the file was opened by.
    const FatEntry& Entry() const { return entry_; }
    // Reads up to `size` bytes at `offset`: the bytes read, 0 at the end, or -1 with
    // `message` when the image cannot give them.
    [[nodiscard]] std::int64_t ReadAt(std::int64_t offset, char* buffer, std::size_t size,
                                      std::string& message) const;
    // True when `other` lies in the same places of the image with the same entry.
    bool SameAs(const DiskFile& other) const;

  private:
    friend class DiskImage;
    // A run of the file's bytes that lies in one piece in the image.
    struct Extent {
        std::int64_t fileOffset = 0;
        std::int64_t imageOffset = 0;
        std::int64_t length = 0;
    };
    const DiskImageParts* image_ = nullptr;
    FatEntry entry_;
    std::int64_t size_ = 0;
    std::vector<Extent> extents_;
};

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

    // Opens the file `path` as Find finds it: 0 with `file` ready to read, or an error
    // code as Find gives them (5 also for a broken cluster chain).
    [[nodiscard]] int OpenFile(char drive, std::string_view path, DiskFile& file,
                               std::string& message);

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
    [[nodiscard]] int Resolve(char drive, std::string_view path, FatEntry& file,
                              std::string& tskPath, std::string& message);

    std::unique_ptr<DiskImageParts> parts_;
    ImageFormat format_ = ImageFormat::Unknown;
};

}  // namespace quorvane::diskimage
