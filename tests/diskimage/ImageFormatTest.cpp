// SPDX-License-Identifier: MIT

#include "diskimage/ImageFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::test {
namespace {

using diskimage::FormatOfContent;
using diskimage::ImageFormat;

// Builds a 512-byte sector of zeros with start copied in at offset at. Nothing checks the range,
// so at plus the length of start must stay within 512. A literal passed as start ends at its first
// NUL.
std::vector<unsigned char> Sector(std::string_view start = {}, std::size_t at = 0) {
    std::vector<unsigned char> bytes(512, 0);
    std::copy(start.begin(), start.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// Takes the sector by value, so the caller's bytes stay unsigned. The sector must hold at least
// 512 bytes, as the signature goes in its last two.
std::vector<unsigned char> Signed(std::vector<unsigned char> sector) {
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

TEST(ImageFormat, TheFormatIsToldByTheContent) {
    std::vector<unsigned char> fat = Signed(Sector("\xEB\x3C\x90MSWIN4.1"));
    fat[11] = 0x00;  // 512 bytes per sector
    // Little-endian, low byte first: 0x00 + 0x02 * 256 = 512.
    fat[12] = 0x02;
    std::vector<unsigned char> mbr = Signed(Sector());
    // The partition table starts at byte 446 with 16 bytes an entry. The first byte is the boot
    // flag, 0x80 for active, and the type is at offset 4.
    mbr[446] = 0x80;
    mbr[446 + 4] = 0x06;  // FAT16
    // Differs from mbr in one byte, the flag of the second entry at 462, so that byte alone must
    // turn Raw into Unknown.
    std::vector<unsigned char> badFlag = mbr;
    badFlag[446 + 16] = 0x41;  // no boot flag but text
    std::vector<unsigned char> text(512, 'x');
    text[510] = 0x55;
    text[511] = 0xAA;
    std::vector<unsigned char> vdi = Sector("<<< Oracle VM VirtualBox Disk Image >>>\n");
    vdi[0x40] = 0x7f;
    vdi[0x41] = 0x10;
    vdi[0x42] = 0xda;
    vdi[0x43] = 0xbe;
    const std::vector<unsigned char> none;
    struct Case {
        const char* what;
        std::vector<unsigned char> head;
        std::vector<unsigned char> tail;
        ImageFormat expected;
    };
    // The same mbr head gives Raw before an empty tail and Vhd before a "conectix" one, so the
    // footer has to win over a valid partition table.
    const Case cases[] = {
        {"qcow2", Sector("QFI\xfb"), Sector(), ImageFormat::Qcow2},
        {"vdi", vdi, Sector(), ImageFormat::Vdi},
        {"sparse vmdk", Sector("KDMV"), Sector(), ImageFormat::Vmdk},
        {"vmdk descriptor", Sector("# Disk DescriptorFile\n"), Sector(), ImageFormat::Vmdk},
        {"dynamic vhd", Sector("conectix"), Sector(), ImageFormat::Vhd},
        {"fixed vhd", mbr, Sector("conectix"), ImageFormat::Vhd},
        {"fat boot sector", fat, Sector(), ImageFormat::Raw},
        {"partition table", mbr, Sector(), ImageFormat::Raw},
        {"table with a bad entry", badFlag, Sector(), ImageFormat::Unknown},
        {"text with 55 AA", text, text, ImageFormat::Unknown},
        {"unsigned boot sector", Sector("\xEB\x3C\x90MSWIN4.1"), Sector(), ImageFormat::Unknown},
        {"luks", Signed(Sector("LUKS\xba\xbe")), Sector(), ImageFormat::Unknown},
        {"empty", none, none, ImageFormat::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatOfContent(c.head, c.tail), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace quorvane::test
