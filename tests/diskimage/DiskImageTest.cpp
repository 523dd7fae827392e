// SPDX-License-Identifier: MIT

#include "diskimage/DiskImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ErrorCodes.h"
#include "support/TempDir.h"
#include "support/posix/DiskImages.h"
#include "support/posix/FileTimes.h"

namespace quorvane::test {
namespace {

using diskimage::DiskImage;
using diskimage::FatEntry;
using diskimage::ImageFormat;

// A few lines of a boot log, and one that fills many clusters.
const std::string SmallLog =
    "[0013A1B2] Loading Device = HIMEM.SYS\r\n"
    "[0013A1B3] LoadSuccess    = HIMEM.SYS\r\n";

// The number differs in each line but always has six digits for the counts used here, so every
// line is 46 bytes long and a lost, repeated or swapped cluster shows in the comparison. 3000
// lines make 138000 bytes.
std::string LargeLog(int lines) {
    std::string log;
    for (int i = 0; i < lines; ++i) {
        log += "[0013A1B2] Loading Device = DRIVER" + std::to_string(100000 + i) + ".SYS\r\n";
    }
    return log;
}

class DiskImageTest : public ::testing::Test {
  protected:
    TempDir dir;

    // A local file of `bytes` dated 11 February 2026 09:15:42, to copy into images.
    std::string Source(const std::string& name, const std::string& bytes) {
        const std::string path = dir.Write(name, bytes);
        // DOS times count in steps of two seconds, so the even 42 survives the copy into the
        // image; an odd second would not compare equal.
        SetLocalModified(path, 2026, 2, 11, 9, 15, 42);
        return path;
    }

    // The file's bytes as DiskImage reads them; fails the test when it cannot.
    static std::string ReadAll(DiskImage& image, char drive, const std::string& path) {
        std::string bytes;
        std::string message;
        // Read hands over the file piece by piece, and the callback returns true to go on. EXPECT
        // is used since ASSERT cannot leave a function that returns a value; after a failure the
        // bytes gathered so far are returned.
        EXPECT_TRUE(image.Read(
            drive, path,
            [&](const char* b, std::size_t n) {
                bytes.append(b, n);
                return true;
            },
            message))
            << message;
        return bytes;
    }

    // A 64 MiB disk with one FAT16 partition holding a hidden, system BOOTLOG.TXT.
    std::string Fat16Disk() {
        DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
        const std::string c = disk.Format(2048, 100000, "-F 16");
        disk.Copy(c, Source("log.txt", SmallLog), "BOOTLOG.TXT", "+h +s");
        disk.Copy(c, Source("prv.txt", "[0013A1B2] previous\r\n"), "BOOTLOG.PRV", "+h +s");
        return disk.Path();
    }
};

// One way to store the same disk, with the format that DiskImage should recognise in it.
struct Conversion {
    // Serves both as the converted file's name and, with its punctuation replaced, as the test's
    // name, so it must stay unique after that replacement.
    const char* name;
    const char* format;  // qemu-img's name, empty for the raw disk itself
    const char* options;
    // Variants of one container share a value: the dynamic and the fixed VHD are both expected as
    // Vhd.
    ImageFormat expected;
};

// Adds the parameter to the fixture's helpers in a class of its own, so that the plain TEST_F
// tests on DiskImageTest need no parameter.
class DiskImageFormats : public DiskImageTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(DiskImageFormats, TheBootLogReadsWithItsSizeDateTimeAndAttributes) {
    const Conversion& c = GetParam();
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
    const std::string drive = disk.Format(2048, 100000, "-F 16");
    const std::string log = LargeLog(3000);  // many clusters
    disk.Copy(drive, Source("log.txt", log), "BOOTLOG.TXT", "+h +s");
    // The raw case opens the maker's disk directly; the others open what qemu-img made of it, so
    // all of them hold the same file system.
    const std::string path =
        std::string(c.format).empty() ? disk.Path() : disk.Convert(c.format, c.options, c.name);

    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(path, message)) << message;
    EXPECT_EQ(image.Format(), c.expected);
    FatEntry file;
    // Looked up with a leading backslash here and in lower case without one below; both spellings
    // have to reach the same file.
    ASSERT_EQ(image.Find('C', "\\BOOTLOG.TXT", file, message), error::None) << message;
    EXPECT_EQ(file.Name, "BOOTLOG.TXT");
    EXPECT_EQ(file.Size, log.size());
    EXPECT_EQ(file.Attributes, 0x20 | 0x02 | 0x04);  // archive, hidden, system
    // Unpacks the two packed DOS words into calendar fields, which must give back the time that
    // Source set on the local file.
    const platform::LocalDateTime when = diskimage::DosDateTime(file.Date, file.Time);
    EXPECT_EQ(
        (std::vector<int>{when.Year, when.Month, when.Day, when.Hour, when.Minute, when.Second}),
        (std::vector<int>{2026, 2, 11, 9, 15, 42}));
    EXPECT_EQ(ReadAll(image, 'C', "bootlog.txt"), log);
}

INSTANTIATE_TEST_SUITE_P(
    Images, DiskImageFormats,
    ::testing::Values(Conversion{"raw", "", "", ImageFormat::Raw},
                      Conversion{"dynamic.vhd", "vpc", "", ImageFormat::Vhd},
                      Conversion{"fixed.vhd", "vpc", "subformat=fixed", ImageFormat::Vhd},
                      Conversion{"disk.vmdk", "vmdk", "", ImageFormat::Vmdk},
                      Conversion{"disk.qcow2", "qcow2", "", ImageFormat::Qcow2},
                      Conversion{"disk.vdi", "vdi", "", ImageFormat::Vdi},
                      Conversion{"static.vdi", "vdi", "static=on", ImageFormat::Vdi}),
    [](const ::testing::TestParamInfo<Conversion>& test) {
        std::string name;
        for (const char ch : std::string(test.param.name)) {
            // GoogleTest does not accept a dot in a test name, so dynamic.vhd becomes dynamic_vhd.
            // The cast is needed because isalnum is undefined for negative values.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST_F(DiskImageTest, AFloppyWithoutPartitionTableIsDriveC) {
    // Creates a 1440 KiB file with the file system at its very start, so the boot sector is found
    // where other disks have their partition table.
    Shell(dir, "mkfs.fat -C " + dir.File("floppy.img") + " 1440");
    const std::string drive = dir.File("floppy.img");
    // The tools get the bare file name here, since there is no partition offset to add.
    Shell(dir, "mcopy -m -i " + drive + " " + Source("log.txt", SmallLog) + " ::BOOTLOG.TXT");
    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(drive, message)) << message;
    EXPECT_EQ(image.Drives(), std::vector<char>{'C'});
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLOG.TXT"), SmallLog);
}

TEST_F(DiskImageTest, Fat32AsLaterReleasesUse) {
    // The partition ends at sector 152048, about 74 MiB into the disk, which is why this one is
    // larger than the others.
    DiskImageMaker disk(dir, "disk.img", 80, "label: dos\nstart=2048, size=150000, type=c\n");
    // FAT32 needs at least 65525 clusters. With one sector each, 150000 sectors give enough; with
    // four there would be fewer than 37500. The log of 92000 bytes then spans 180 clusters.
    const std::string c = disk.Format(2048, 150000, "-F 32 -s 1");
    const std::string log = LargeLog(2000);
    disk.Copy(c, Source("log.txt", log), "BOOTLOG.TXT", "+h +s");
    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(disk.Path(), message)) << message;
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLOG.TXT"), log);
}

TEST_F(DiskImageTest, CIsTheFirstDriveWithABootLogHereALogicalOneAfterOthers) {
    // A Linux partition, a FAT partition without a log (D:), and in the extended one a
    // logical FAT partition with it (C:).
    DiskImageMaker disk(dir, "disk.img", 64,
                        "label: dos\n"
                        "start=2048, size=20000, type=83\n"
                        "start=22528, size=20000, type=6\n"
                        "start=43008, size=60000, type=5\n"
                        "start=45056, size=40000, type=6\n");
    // Comes first on the disk but holds just a BOOTLOG.PRV, so it must not become C:.
    const std::string d = disk.Format(22528, 20000, "-F 16");
    const std::string c = disk.Format(45056, 40000, "-F 16");
    disk.Copy(d, Source("other.txt", "[0013A1B2] on D\r\n"), "BOOTLOG.PRV");
    disk.Copy(c, Source("log.txt", SmallLog), "BOOTLOG.TXT", "+h +s");

    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(disk.Path(), message)) << message;
    // The Linux partition gets no letter. The logical drive is C: for its BOOTLOG.TXT, and the
    // earlier FAT partition takes the next letter.
    EXPECT_EQ(image.Drives(), (std::vector<char>{'C', 'D'}));
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLOG.TXT"), SmallLog);
    EXPECT_EQ(ReadAll(image, 'D', "BOOTLOG.PRV"), "[0013A1B2] on D\r\n");
    FatEntry file;
    // A missing file on a known drive and an unknown drive are told apart by their codes.
    EXPECT_EQ(image.Find('D', "BOOTLOG.TXT", file, message), error::FileNotFound);
    EXPECT_EQ(image.Find('E', "BOOTLOG.TXT", file, message), error::PathNotFound);
    const std::vector<diskimage::FoundLog> logs = image.BootLogs();
    // One log per drive is found, in the order of the letters, and a BOOTLOG.PRV counts even where
    // there is no BOOTLOG.TXT.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].Drive, 'C');
    EXPECT_EQ(logs[0].File.Name, "BOOTLOG.TXT");
    EXPECT_EQ(logs[1].Drive, 'D');
    EXPECT_EQ(logs[1].File.Name, "BOOTLOG.PRV");
}

TEST_F(DiskImageTest, LongNamesBesideTheirShortOnesAndALowerCaseLog) {
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
    const std::string c = disk.Format(2048, 100000, "-F 16");
    disk.Copy(c, Source("log.txt", SmallLog), "bootlog.txt", "+h +s");
    // The inner quotes keep the folder's name, which has a space, together as one argument in the
    // shell.
    Shell(dir, "mmd -i " + c + " \"::Boot Logs\"");
    disk.Copy(c, Source("old.txt", "[0013A1B2] old\r\n"), "Boot Logs/Log of Monday.txt");

    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(disk.Path(), message)) << message;
    FatEntry file;
    ASSERT_EQ(image.Find('C', "BOOTLOG.TXT", file, message), error::None);
    // Name keeps the case in which the file was stored, while ShortName is the 8.3 name in upper
    // case. The search for the upper case spelling has to match either way.
    EXPECT_EQ(file.Name, "bootlog.txt");
    EXPECT_EQ(file.ShortName, "BOOTLOG.TXT");
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLOG.TXT"), SmallLog);

    // Long names match without regard to case and with a backslash between the parts; the read
    // below takes the short names of both folder and file, with a forward slash.
    ASSERT_EQ(image.Find('C', "boot logs\\LOG OF MONDAY.TXT", file, message), error::None);
    EXPECT_EQ(file.Name, "Log of Monday.txt");
    EXPECT_EQ(file.ShortName, "LOGOFM~1.TXT");
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLO~1/LOGOFM~1.TXT"), "[0013A1B2] old\r\n");
    EXPECT_EQ(image.Find('C', "Boot Logs", file, message), error::FileNotFound);  // a folder
    // A folder missing on the way gives PathNotFound, unlike a last part that is not a file.
    EXPECT_EQ(image.Find('C', "Nowhere\\x.txt", file, message), error::PathNotFound);
}

TEST_F(DiskImageTest, AFragmentedLogReadsWhole) {
    // Files in between deleted: the log written afterwards fills their clusters first.
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=100000, type=6\n");
    const std::string c = disk.Format(2048, 100000, "-F 16 -s 2");
    // 3000 bytes fill three clusters of 1 KiB, so removing B.TXT and D.TXT leaves two gaps of
    // three clusters. The log of 23000 bytes needs 23 and cannot fit into either.
    const std::string filler(3000, 'x');
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}) {
        disk.Copy(c, Source("filler.txt", filler), name);
    }
    disk.Remove(c, "B.TXT");
    disk.Remove(c, "D.TXT");
    const std::string log = LargeLog(500);
    disk.Copy(c, Source("log.txt", log), "BOOTLOG.TXT");
    // Proves that the log really is in pieces. Were it stored in one run, the read below would
    // pass without testing the jumps in the chain.
    const std::string map = dir.File("map.txt");
    Shell(dir, "mshowfat -i " + c + " ::BOOTLOG.TXT >" + map);
    // mshowfat lists the file's runs of clusters: more than one is a fragmented file.
    EXPECT_NE(TempDir::Read(map).find("> <"), std::string::npos) << TempDir::Read(map);

    DiskImage image;
    std::string message;
    ASSERT_TRUE(image.Open(disk.Path(), message)) << message;
    EXPECT_EQ(ReadAll(image, 'C', "BOOTLOG.TXT"), log);
}

}  // namespace
}  // namespace quorvane::test
