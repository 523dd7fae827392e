// SPDX-License-Identifier: MIT

#include "diskimage/VdiImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include "diskimage/ImageBytes.h"

namespace quorvane::diskimage {

namespace {

// The header of version 1.1, the one VirtualBox and qemu-img write.
constexpr std::size_t HeaderLength = 0x190;
constexpr std::uint32_t Signature = 0xbeda107f;
constexpr std::uint32_t Version1_1 = 0x00010001;
constexpr std::size_t SignatureAt = 0x40;
constexpr std::size_t VersionAt = 0x44;
constexpr std::size_t TypeAt = 0x4c;
constexpr std::size_t BlocksOffsetAt = 0x154;
constexpr std::size_t DataOffsetAt = 0x158;
constexpr std::size_t DiskSizeAt = 0x170;
constexpr std::size_t BlockSizeAt = 0x178;
constexpr std::size_t BlockExtraAt = 0x17c;
constexpr std::size_t BlockCountAt = 0x180;

// Image types: a growing image and a preallocated one hold the whole disk; an undo or a
// differencing image holds only changes to another.
constexpr std::uint32_t TypeNormal = 1;
constexpr std::uint32_t TypeFixed = 2;

// Map entries for a block the image does not hold: never written, or written as zeros.
constexpr std::uint32_t BlockFree = 0xffffffff;
constexpr std::uint32_t BlockZero = 0xfffffffe;

// The map is held in memory: a 2 TiB disk in VirtualBox's 1 MiB blocks has 2 Mi
// entries; more than 16 Mi (64 MiB of map) is no image this reader takes.
constexpr std::uint32_t MaxBlocks = std::uint32_t{1} << 24;
constexpr std::uint32_t MaxBlockSize = std::uint32_t{1} << 28;

// The C library's text for an error code, as strerror gives it, from strerror_r: an image
// may be opened on a thread other than the main one.
std::string ErrorText(int code) {
    char buffer[256];
    return ::strerror_r(code, buffer, sizeof buffer);
}

}  // namespace

VdiImage::~VdiImage() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool VdiImage::Open(const std::string& utf8Path, std::string& message) {
    do {
        fd_ = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        message = ErrorText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        message = ErrorText(errno);
        return false;
    }
    fileSize_ = static_cast<std::int64_t>(info.st_size);
    std::array<unsigned char, HeaderLength> header{};
    if (!ReadFully(fd_, 0, header.data(), header.size()) ||
        LittleEndian32(header.data() + SignatureAt) != Signature) {
        message = "the VDI header is cut short";
        return false;
    }
    if (LittleEndian32(header.data() + VersionAt) != Version1_1) {
        message = "the VDI version is not 1.1";
        return false;
    }
    const std::uint32_t type = LittleEndian32(header.data() + TypeAt);
    if (type != TypeNormal && type != TypeFixed) {
        message = "the VDI image holds only the changes to another image";
        return false;
    }
    const std::uint32_t blocksOffset = LittleEndian32(header.data() + BlocksOffsetAt);
    dataOffset_ = LittleEndian32(header.data() + DataOffsetAt);
    diskSize_ = static_cast<std::int64_t>(
        std::min<std::uint64_t>(LittleEndian64(header.data() + DiskSizeAt), INT64_MAX / 2));
    blockSize_ = LittleEndian32(header.data() + BlockSizeAt);
    blockExtra_ = LittleEndian32(header.data() + BlockExtraAt);
    const std::uint32_t blockCount = LittleEndian32(header.data() + BlockCountAt);
    if (blockSize_ < 512 || blockSize_ > MaxBlockSize || !std::has_single_bit(blockSize_) ||
        blockExtra_ > MaxBlockSize || blockCount > MaxBlocks ||
        static_cast<std::int64_t>(blockCount) * blockSize_ < diskSize_) {
        message = "the VDI header's block map does not cover the disk";
        return false;
    }
    const std::int64_t mapBytes = std::int64_t{4} * blockCount;
    if (blocksOffset < HeaderLength || blocksOffset + mapBytes > fileSize_) {
        message = "the VDI block map lies past the end of the file";
        return false;
    }
    std::vector<unsigned char> map(static_cast<std::size_t>(mapBytes));
    if (!ReadFully(fd_, blocksOffset, map.data(), map.size())) {
        message = "the VDI block map cannot be read";
        return false;
    }
    blocks_.resize(blockCount);
    for (std::uint32_t i = 0; i < blockCount; ++i) {
        blocks_[i] = LittleEndian32(map.data() + std::size_t{4} * i);
    }
    return true;
}

std::int64_t VdiImage::Read(std::int64_t offset, char* buffer, std::size_t size) const {
    if (offset < 0 || offset >= diskSize_) {
        return 0;
    }
    size = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), diskSize_ - offset));
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const auto block = static_cast<std::size_t>(at / blockSize_);
        const auto within = static_cast<std::uint32_t>(at % blockSize_);
        const std::size_t n = std::min<std::size_t>(size - done, blockSize_ - within);
        const std::uint32_t entry = blocks_[block];
        if (entry == BlockFree || entry == BlockZero) {
            std::memset(buffer + done, 0, n);
        } else {
            const std::int64_t from =
                std::int64_t{dataOffset_} +
                static_cast<std::int64_t>(entry) * (std::int64_t{blockSize_} + blockExtra_) +
                blockExtra_ + within;
            if (!ReadFully(fd_, from, buffer + done, n)) {
                return -1;  // a block the map places past the end of the file
            }
        }
        done += n;
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace quorvane::diskimage
