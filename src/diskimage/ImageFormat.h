// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvane::diskimage {

// The kinds of disk image told apart by their content, never by their name.
enum class ImageFormat {
    Unknown,
    Raw,    // a plain copy of the disk: a partition table or a FAT boot sector
    Vhd,    // Virtual PC, fixed or dynamic
    Vmdk,   // VMware, sparse or with a text descriptor
    Qcow2,  // QEMU copy-on-write
    Vdi,    // VirtualBox
};

// The bytes a format is recognised by: the first and the last sector of the file.
inline constexpr std::size_t ProbeLength = 512;

// The format whose signature `head` (the file's first bytes) and `tail` (its last
// bytes, up to ProbeLength) carry, or Unknown.
ImageFormat FormatOfContent(std::span<const unsigned char> head,
                            std::span<const unsigned char> tail);

// The format of the regular file at `utf8Path`; Unknown for anything else, or when it
// cannot be read. Opens the file read-only and reads two sectors.
ImageFormat FormatOfFile(const std::string& utf8Path);

// The format's everyday name: "raw", "VHD", "VMDK", "QCOW2", "VDI".
std::string_view FormatName(ImageFormat format);

}  // namespace quorvane::diskimage
