// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "diskimage/DiskImage.h"
#include "model/ErrorCodes.h"
#include "support/AddressSpace.h"
#include "support/TempDir.h"
#include "support/posix/DiskImages.h"

namespace quorvane::test {
namespace {

using diskimage::DiskImage;
using diskimage::FatEntry;

// Each test here makes a good FAT16 disk, spoils or enlarges it, and checks what DiskImage makes
// of it. LayoutOf must read the positions from the intact image before a Damage is applied, since
// the patches are aimed with them. ReadFailure then runs Open, Find and Read and folds the outcome
// into one string, where empty means the whole file was read. Where the address space can be
// limited, the same read runs again in a child process held to 256 MiB. The start is in sectors of
// 512 bytes and has to match start=2048 in the partition scripts.
constexpr std::int64_t PartitionStart = 2048;

// Low byte first, as FAT and the partition table store numbers: 0xffe0 becomes the bytes e0 ff.
// The braces build a string of exactly two characters, so zero bytes are kept.
std::string Word16(std::uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
std::string Word32(std::uint32_t v) {
    return Word16(v & 0xffff) + Word16(v >> 16);
}
std::uint32_t ReadWord(const std::string& bytes, std::size_t at, int length) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first so that the highest byte is shifted furthest: 00 02
    // gives 0x0200. Without the cast to unsigned char, bytes from 0x80 up could be sign-extended
    // and spoil the bits above them.
    for (int i = length - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// Where the FAT16 file system of the disk keeps its FATs and BOOTLOG.TXT's entry.
struct Layout {
    std::int64_t fat = 0;        // the first FAT's offset in the image
    std::int64_t fatLength = 0;  // of each FAT
    int fats = 0;
    std::int64_t entry = 0;  // BOOTLOG.TXT's directory entry
    std::uint32_t firstCluster = 0;
    std::uint32_t size = 0;
};

Layout LayoutOf(const std::string& path) {
    const std::string bytes = TempDir::Read(path);
    const std::size_t boot = PartitionStart * 512;
    Layout layout;
    // The first FAT follows the reserved sectors, whose count is the word at 0x0e of the boot
    // sector. With 4 of them it starts at 1048576 + 2048 = 1050624.
    layout.fat = static_cast<std::int64_t>(boot + 512 * ReadWord(bytes, boot + 0x0e, 2));
    layout.fats = static_cast<unsigned char>(bytes[boot + 0x10]);
    layout.fatLength = std::int64_t{512} * ReadWord(bytes, boot + 0x16, 2);
    // The 8.3 name is the first field of a directory entry, so the place where it is found is the
    // entry's own offset. The first cluster is then at 26 and the size at 28. The log is all x, so
    // its data cannot match.
    layout.entry = static_cast<std::int64_t>(bytes.find("BOOTLOG TXT"));
    layout.firstCluster = ReadWord(bytes, static_cast<std::size_t>(layout.entry) + 26, 2);
    layout.size = ReadWord(bytes, static_cast<std::size_t>(layout.entry) + 28, 4);
    return layout;
}

// Sets the FAT16 entry of `cluster` in every FAT.
void SetFat(const std::string& path, const Layout& layout, std::uint32_t cluster,
            std::uint32_t value) {
    // Changing every copy keeps the FATs equal, so the damage shows whichever one is read. An
    // entry takes two bytes: cluster 5 is 10 bytes into each FAT.
    for (int i = 0; i < layout.fats; ++i) {
        Patch(path, layout.fat + i * layout.fatLength + 2 * cluster, Word16(value));
    }
}

// One kind of damage as a test parameter. The name becomes part of the test's name, so it must be
// unique and of letters and digits.
struct Damage {
    const char* name;
    const char* says;  // part of the message
    std::function<void(const std::string& path, const Layout& layout)> apply;
};

class BadImageTest : public ::testing::TestWithParam<Damage> {
  protected:
    TempDir dir;

    // A FAT16 disk whose BOOTLOG.TXT spans several clusters of 1 KiB.
    std::string Disk() {
        DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
        // Two sectors per cluster make the 20000 bytes take 20 clusters, so the damages at
        // firstCluster + 3 fall inside the chain.
        const std::string c = disk.Format(PartitionStart, 100000, "-F 16 -s 2");
        disk.Copy(c, dir.Write("log.txt", std::string(20000, 'x')), "BOOTLOG.TXT", "+h +s");
        return disk.Path();
    }
};

// What a read of C:\BOOTLOG.TXT from the image ends in: "" when the whole file was
// read, else the message of the failure.
std::string ReadFailure(const std::string& path) {
    DiskImage image;
    std::string message;
    // A failure without a message gets a marker text here, which the test looks for and rejects.
    if (!image.Open(path, message)) {
        return message.empty() ? "(no message)" : message;
    }
    FatEntry file;
    const int code = image.Find('C', "BOOTLOG.TXT", file, message);
    if (code != error::None) {
        return message.empty() ? ErrorMessage(code) : message;
    }
    std::int64_t got = 0;
    if (!image.Read(
            'C', "BOOTLOG.TXT",
            [&](const char*, std::size_t n) {
                got += static_cast<std::int64_t>(n);
                return true;
            },
            message)) {
        return message.empty() ? "(no message)" : message;
    }
    // A short read that claims success also comes back as a failure, but with a text that holds
    // none of the expected messages, so the test still fails.
    return got == file.Size ? "" : "a read that says it succeeded gave " + std::to_string(got);
}

TEST_P(BadImageTest, GivesAClearErrorWithinBoundedMemory) {
    const std::string path = Disk();
    GetParam().apply(path, LayoutOf(path));
    const std::string failure = ReadFailure(path);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(failure.find("(no message)"), std::string::npos) << failure;
    EXPECT_NE(failure.find(GetParam().says), std::string::npos) << failure;
    // The limit is set inside the child that EXPECT_EXIT starts, so later tests keep their memory.
    // Exit code 0 means here that the read failed as it should.
    if (AddressSpaceLimitUsable) {
        // The same read in a child process with little memory to spare.
        EXPECT_EXIT(
            {
                LimitAddressSpace(std::size_t{256} << 20);
                std::exit(ReadFailure(path).empty() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, BadImageTest,
    ::testing::Values(
        Damage{"Truncated", "cut short or damaged",
               [](const std::string& path, const Layout& layout) {
                   // Cuts the file right before the log's directory entry: the boot sector and the
                   // FATs remain, the entry and the data are gone.
                   std::filesystem::resize_file(path, static_cast<std::uintmax_t>(layout.entry));
               }},
        Damage{"PartitionPastTheEnd", "partition table points past the end",
               [](const std::string& path, const Layout&) {
                   // The start sector is at offset 8 of a partition entry, and the table begins at
                   // 446. A 64 MiB disk has just 131072 sectors.
                   Patch(path, 446 + 8, Word32(50000000));  // the first entry's start
               }},
        Damage{"ClusterLoop", "cluster chain",
               [](const std::string& path, const Layout& layout) {
                   // The fourth cluster points back to the second, so following the chain without
                   // a bound would never end.
                   SetFat(path, layout, layout.firstCluster + 3, layout.firstCluster + 1);
               }},
        Damage{"ChainPastTheEnd", "cluster chain",
               [](const std::string& path, const Layout& layout) {
                   // 0xffe0 lies below the end marks, which start at 0xfff8, so it reads as a
                   // cluster number, but a volume of about 50000 clusters has no such cluster.
                   SetFat(path, layout, layout.firstCluster + 3, 0xffe0);
               }},
        Damage{"ChainEndsEarly", "cluster chain ends before",
               [](const std::string& path, const Layout& layout) {
                   // 0xffff ends the chain after four clusters, which is 4096 of the 20000 bytes.
                   SetFat(path, layout, layout.firstCluster + 3, 0xffff);
               }},
        Damage{"EntryBiggerThanItsChain", "cluster chain ends before the 1000000 bytes",
               [](const std::string& path, const Layout& layout) {
                   // 20000 * 50 gives the 1000000 bytes named in the expected message, while the
                   // chain holds 20480.
                   Patch(path, layout.entry + 28, Word32(layout.size * 50));
               }},
        Damage{"UnknownFormat", "not a disk image",
               [](const std::string& path, const Layout&) {
                   Patch(path, 0, "LUKS\xba\xbe");
                   // Clears the 55 AA signature as well, so that the sector no longer carries the
                   // mark of a partition table or boot sector.
                   Patch(path, 510, std::string(2, '\0'));
               }}),
    [](const ::testing::TestParamInfo<Damage>& test) { return std::string(test.param.name); });

class BadImageFormatTest : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(BadImageFormatTest, CutOrDamagedContainersAndEncryptionGiveClearErrors) {
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
    disk.Format(PartitionStart, 100000, "-F 16");
    const std::string vhd = disk.Convert("vpc", "", "disk.vhd");
    std::filesystem::resize_file(vhd, 300000);
    const std::string vdi = disk.Convert("vdi", "", "disk.vdi");
    Patch(vdi, 0x180, Word32(0x7fffffff));  // a block map larger than any disk
    const std::string cut = disk.Convert("vdi", "", "cut.vdi");
    std::filesystem::resize_file(cut, 100000);
    const std::string qcow = dir.File("secret.qcow2");
    Shell(dir,
          "qemu-img convert --object secret,id=s,data=word -O qcow2 -o "
          "encrypt.format=aes,encrypt.key-secret=s " +
              disk.Path() + " " + qcow);
    // Each of the four has to be refused by Open itself, with a message, before any file is looked
    // up.
    for (const std::string& path : {vhd, vdi, cut, qcow}) {
        DiskImage image;
        std::string message;
        EXPECT_FALSE(image.Open(path, message)) << path;
        EXPECT_FALSE(message.empty()) << path;
    }
}

TEST_F(BadImageFormatTest, ASparseDiskOf2TiBReadsInLittleMemory) {
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
    const std::string c = disk.Format(PartitionStart, 100000, "-F 16");
    disk.Copy(c, dir.Write("log.txt", "[0013A1B2] Loading Device = HIMEM.SYS\r\n"), "BOOTLOG.TXT");
    // Only the file's length grows; the partition and its data stay where they were. 2 TiB is 2^32
    // sectors of 512 bytes, one more than a 32-bit sector number can count.
    std::filesystem::resize_file(disk.Path(), std::uintmax_t{2} << 40);
    EXPECT_EQ(ReadFailure(disk.Path()), "");
    if (AddressSpaceLimitUsable) {
        EXPECT_EXIT(
            {
                LimitAddressSpace(std::size_t{256} << 20);
                std::exit(ReadFailure(disk.Path()).empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace quorvane::test
