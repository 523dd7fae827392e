// SPDX-License-Identifier: MIT

#include "diskimage/ImageFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "diskimage/ImageBytes.h"

namespace quorvane::diskimage {

namespace {

bool StartsWith(std::span<const unsigned char> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// VirtualBox's signature word, at byte 64 after the file's text banner.
constexpr std::uint32_t VdiSignature = 0xbeda107f;
constexpr std::size_t VdiSignatureOffset = 0x40;

// A FAT boot sector starts with a jump over its parameters and gives a sector size of
// a power of two from 512 to 4096 bytes.
bool IsFatBootSector(std::span<const unsigned char> sector) {
    const std::uint16_t bytesPerSector = LittleEndian16(sector.data() + 11);
    return (sector[0] == 0xEB || sector[0] == 0xE9) && bytesPerSector >= 512 &&
           bytesPerSector <= 4096 && (bytesPerSector & (bytesPerSector - 1)) == 0;
}

// A master boot record's four entries each mark their partition active (80) or not
// (00), and at least one of them is used.
bool IsPartitionTable(std::span<const unsigned char> sector) {
    bool used = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned char* entry = sector.data() + 446 + 16 * i;
        if (entry[0] != 0x00 && entry[0] != 0x80) {
            return false;
        }
        used = used || entry[4] != 0;
    }
    return used;
}

}  // namespace

ImageFormat FormatOfContent(std::span<const unsigned char> head,
                            std::span<const unsigned char> tail) {
    if (StartsWith(head, "QFI\xfb")) {
        return ImageFormat::Qcow2;
    }
    if (head.size() >= VdiSignatureOffset + 4 &&
        LittleEndian32(head.data() + VdiSignatureOffset) == VdiSignature) {
        return ImageFormat::Vdi;
    }
    if (StartsWith(head, "KDMV") || StartsWith(head, "# Disk DescriptorFile")) {
        return ImageFormat::Vmdk;
    }
    // A fixed VHD ends with its footer; a dynamic one also starts with a copy of it.
    if (StartsWith(head, "conectix") ||
        (tail.size() >= ProbeLength && StartsWith(tail.last(ProbeLength), "conectix"))) {
        return ImageFormat::Vhd;
    }
    // A master boot record and a FAT boot sector both end their first sector with 55 AA;
    // the rest tells them from a text that happens to hold those two bytes there.
    if (head.size() >= ProbeLength && head[510] == 0x55 && head[511] == 0xAA &&
        (IsFatBootSector(head) || IsPartitionTable(head))) {
        return ImageFormat::Raw;
    }
    return ImageFormat::Unknown;
}

ImageFormat FormatOfFile(const std::string& utf8Path) {
    int fd = -1;
    do {
        fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return ImageFormat::Unknown;
    }
    ImageFormat format = ImageFormat::Unknown;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size >= static_cast<off_t>(ProbeLength)) {
        std::array<unsigned char, ProbeLength> head{};
        std::array<unsigned char, ProbeLength> tail{};
        if (ReadFully(fd, 0, head.data(), head.size()) &&
            ReadFully(fd, static_cast<std::int64_t>(info.st_size) - std::int64_t{ProbeLength},
                      tail.data(), tail.size())) {
            format = FormatOfContent(head, tail);
        }
    }
    ::close(fd);
    return format;
}

std::string_view FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Raw:
            return "raw";
        case ImageFormat::Vhd:
            return "VHD";
        case ImageFormat::Vmdk:
            return "VMDK";
        case ImageFormat::Qcow2:
            return "QCOW2";
        case ImageFormat::Vdi:
            return "VDI";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace quorvane::diskimage
