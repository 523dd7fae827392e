// SPDX-License-Identifier: MIT

#include "diskimage/ImageFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"
#include "support/Core.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"
#include "support/posix/DiskImages.h"
#include "support/posix/FileTimes.h"
#include "views/ApplyFilters.h"
#include "views/SaveAsText.h"

namespace quorvane::test {
namespace {

using diskimage::ImageName;
using diskimage::ParseImageName;

// Checks that a log inside a disk image behaves like a log on disk, both for the platform's file
// functions and for the program's core. The constructor installs the image support, after which
// names such as image:D:\BOOTLOG.TXT work in OpenFile and FindFiles. A test then calls MakeImage,
// which builds a disk with two FAT drives and leaves its path in `image`; that member is empty
// before. From there the tests open and list files directly, or take the log through checking,
// reading, filtering and export. When an open or a read breaks on the image's contents,
// LastImageFailure holds the reason.
class ImageFilesTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string image;

    ImageFilesTest() { diskimage::InstallImageFiles(); }

    // A disk with the sample log as C:\BOOTLOG.TXT (hidden, system), a BOOTLOG.PRV beside
    // it, and a second FAT drive D: with a log of its own, converted to `format`.
    void MakeImage(const std::string& format = "vpc", const std::string& name = "win95.vhd") {
        // The first partition ends at sector 42048, and the second starts at the next multiple of
        // 2048, 21 * 2048 = 43008.
        DiskImageMaker disk(dir, "disk.img", 64,
                            "label: dos\nstart=2048, size=40000, type=6\n"
                            "start=43008, size=40000, type=6\n");
        const std::string c = disk.Format(2048, 40000, "-F 16");
        const std::string d = disk.Format(43008, 40000, "-F 16");
        // Works on a copy of the sample, so that its date can be set without touching the
        // original.
        const std::string sample = dir.Write("sample.txt", TempDir::Read(QUORVANE_SAMPLE_LOG));
        SetLocalModified(sample, 2026, 2, 11, 9, 15, 42);
        disk.Copy(c, sample, "BOOTLOG.TXT", "+h +s");
        const std::string previous = dir.Write("prv.txt", "[0013A1B2] previous boot\r\n");
        // A different day and hour from the main log's, so that a listing which mixed up the two
        // entries would be noticed.
        SetLocalModified(previous, 2026, 2, 10, 18, 2, 10);
        disk.Copy(c, previous, "BOOTLOG.PRV", "+h +s");
        disk.Copy(d, dir.Write("d.txt", "[0013A1B2] on D\r\n"), "BOOTLOG.TXT");
        // With an empty format the raw disk itself is used and `name` has no effect.
        image = format.empty() ? disk.Path() : disk.Convert(format, "", name);
    }

    // Reads the log named `name` as Start does and exports it; the export's bytes.
    std::string ReadAndExport(const std::string& name, const std::string& out) {
        Core core;
        // The clock stands on the day the sample in the image is dated, so that log counts as
        // current.
        core.clock.Day = DayNumber::FromDate({2026, 2, 11});
        core.program.LogFileName.Assign(name);
        // The order is that of the program: the check finds the file and its size, ReadLog loads
        // it, ApplyFilters chooses what is shown, and SaveAsText writes that out.
        CheckLogFile(core.ctx);
        EXPECT_GT(core.state.LogFileSize, 0) << name;
        ReadLog(core.ctx);
        ApplyFilters(core.ctx);
        // The answer to the question for a file name has to be waiting before SaveAsText asks.
        core.window.SaveAnswers.emplace_back(out);
        SaveAsText(core.ctx);
        return TempDir::Read(out);
    }
};

TEST_F(ImageFilesTest, NamesOfFilesInImages) {
    MakeImage();
    const std::string text = dir.Write("a:b", "[0013A1B2] a log with a colon in its name\r\n");
    // A text whose bytes 510 and 511 happen to be those a boot sector ends with.
    std::string odd(600, 'x');
    // With these two bytes in place, the signature alone must not make a text pass for an image.
    odd[510] = '\x55';
    odd[511] = '\xaa';
    const std::string oddLog = dir.Write("odd.txt", odd);
    struct Case {
        std::string name;
        bool inImage;
        char drive;
        std::string path;
    };
    // What is left out is filled in: no drive means C, no path means BOOTLOG.TXT. The drive letter
    // comes back in upper case, while the path keeps its slashes and its case as typed.
    const Case cases[] = {
        {image, true, 'C', "BOOTLOG.TXT"},
        {image + ":BOOTLOG.PRV", true, 'C', "BOOTLOG.PRV"},
        {image + ":D:\\BOOTLOG.TXT", true, 'D', "\\BOOTLOG.TXT"},
        {image + ":d:", true, 'D', "BOOTLOG.TXT"},
        {image + ":c:/windows/x.txt", true, 'C', "/windows/x.txt"},
        {text, false, 'C', ""},                   // an ordinary file whose name has a colon
        {text + ":BOOTLOG.TXT", false, 'C', ""},  // a text file is no image
        {oddLog, false, 'C', ""},
        {dir.File("missing.vhd:BOOTLOG.TXT"), false, 'C', ""},
    };
    for (const Case& c : cases) {
        ImageName parsed;
        // Ends the test on a wrong answer, as the fields below mean something only for a name that
        // lies in an image.
        ASSERT_EQ(ParseImageName(c.name, parsed), c.inImage) << c.name;
        if (c.inImage) {
            EXPECT_EQ(parsed.ImageUtf8, image) << c.name;
            EXPECT_EQ(parsed.Drive, c.drive) << c.name;
            EXPECT_EQ(parsed.Path, c.path) << c.name;
        }
    }
}

TEST_F(ImageFilesTest, TheCoreChecksAndReadsTheLogInTheImageAsAFileOnDisk) {
    MakeImage();
    Core core;
    // One day after the log's date, which is what brings up the notice "File is not current"
    // expected below.
    core.clock.Day = DayNumber::FromDate({2026, 2, 12});
    core.window.Caption = "Quorvane";
    core.program.LogFileName.Assign(image);
    CheckLogFile(core.ctx);
    const std::string sample = TempDir::Read(QUORVANE_SAMPLE_LOG);
    EXPECT_EQ(core.state.LogFileSize, static_cast<std::int64_t>(sample.size()));
    // The caption shows the date of the log inside the image, not that of the image file, which
    // was made just now.
    EXPECT_NE(core.window.Caption.find(" 02/11/26 09:15 AM)"), std::string::npos)
        << core.window.Caption;
    ASSERT_EQ(core.window.Notices.size(), 1u);
    EXPECT_EQ(core.window.Notices[0].Caption, "File is not current");

    // Hidden and system, as Windows keeps it; a listing that skips those does not see it.
    std::vector<platform::FoundFile> found;
    // The bare image name stands for C:\BOOTLOG.TXT, which is hidden and system, so this listing
    // stays empty although the image file itself is neither.
    platform::FindFiles(image, platform::HiddenAndSystem::Skipped, found);
    EXPECT_TRUE(found.empty());
    platform::FindFiles(image + ":BOOTLOG.PRV", platform::HiddenAndSystem::Listed, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Name, "BOOTLOG.PRV");
    EXPECT_EQ(found[0].Attributes, 0x20 | 0x02 | 0x04);
    EXPECT_EQ(found[0].Modified.Day, 10);
    EXPECT_EQ(found[0].Modified.Hour, 18);
    // Drive and file name match in lower case too.
    EXPECT_TRUE(platform::ExistingFileFound(image + ":d:\\bootlog.txt"));
    EXPECT_FALSE(platform::ExistingFileFound(image + ":BOOTLOG.OLD"));
}

TEST_F(ImageFilesTest, TheSampleLogsExportFromAnImageIsByteIdenticalToItsExportAsAFile) {
    // The empty string stands for the raw disk, so the loop covers a plain image and two
    // containers.
    for (const std::string& format : {std::string(), std::string("vpc"), std::string("qcow2")}) {
        MakeImage(format, "win95." + format);
        const std::string fromFile = ReadAndExport(QUORVANE_SAMPLE_LOG, dir.File("file.txt"));
        const std::string fromImage = ReadAndExport(image, dir.File("image.txt"));
        // Guards the comparison: two empty exports would be identical as well.
        EXPECT_GT(fromFile.size(), 1000u);
        EXPECT_EQ(fromImage, fromFile) << format;
    }
}

TEST_F(ImageFilesTest, AnImageIsReadWhileAnotherProcessHoldsItLockedAndIsNeverChanged) {
    MakeImage();
    const std::string before = TempDir::Read(image);
    // Sets a time that has passed, so that a write to the image would move it and show in the
    // comparison at the end.
    SetLocalModified(image, 2026, 2, 11, 10, 0, 0);
    struct stat info {};
    ASSERT_EQ(::stat(image.c_str(), &info), 0);
    {
        // The lock is held until the end of this block, so both opens and the read happen under
        // it, while the checks for changes come after its release.
        LockHolder emulator(image);
        platform::NativeFile file;
        ASSERT_EQ(platform::OpenFile(image + ":BOOTLOG.PRV",
                                     platform::AccessMode::ReadOnlyExclusive, file),
                  error::None);
        char bytes[64] = {};
        std::size_t got = 0;
        ASSERT_EQ(file.Read(bytes, sizeof bytes, got), error::None);
        EXPECT_EQ(std::string(bytes, got), "[0013A1B2] previous boot\r\n");
        // A second reader at the same time, as the window and a command line may be.
        platform::NativeFile second;
        // The first file is still open, so ReadOnlyExclusive must not shut out a second reader of
        // the same image.
        EXPECT_EQ(platform::OpenFile(image, platform::AccessMode::ReadOnlyExclusive, second),
                  error::None);
    }
    struct stat after {};
    ASSERT_EQ(::stat(image.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, info.st_mtim.tv_sec);
    EXPECT_EQ(TempDir::Read(image), before);
}

TEST_F(ImageFilesTest, ALogRewrittenInTheImageDuringTheReadFailsTheReadAtItsEnd) {
    MakeImage("");
    // The pass without a change comes first as a control, and has to, since the other one alters
    // the image for good.
    for (const bool rewritten : {false, true}) {
        platform::NativeFile file;
        ASSERT_EQ(platform::OpenFile(image, platform::AccessMode::ReadOnlyExclusive, file),
                  error::None);
        std::vector<char> buffer(1000);
        std::size_t got = 0;
        ASSERT_EQ(file.Read(buffer.data(), buffer.size(), got), error::None);
        // A full first piece shows that the read is under way and more of the log may follow when
        // it is replaced.
        ASSERT_EQ(got, buffer.size());
        if (rewritten) {
            // The machine boots again meanwhile and writes a new log.
            Shell(dir, "mcopy -o -i " + image + "@@1M " +
                           dir.Write("new.txt", "[0013A1B2] the next boot\r\n") + " ::BOOTLOG.TXT");
        }
        int code = error::None;
        do {
            // Reads on until an error or a piece of no bytes, which marks the end. The change has
            // to surface somewhere on the way, and not pass as a normal end.
            code = file.Read(buffer.data(), buffer.size(), got);
        } while (code == error::None && got > 0);
        EXPECT_EQ(code, rewritten ? error::AccessDenied : error::None);
        EXPECT_EQ(diskimage::LastImageFailure(),
                  rewritten ? "the file changed in the image while it was read" : "");
    }
}

TEST_F(ImageFilesTest, AMissingLogOrDriveIsNotFoundAndABrokenImageSaysWhy) {
    MakeImage("");
    platform::NativeFile file;
    EXPECT_EQ(
        platform::OpenFile(image + ":BOOTLOG.OLD", platform::AccessMode::ReadOnlyExclusive, file),
        error::FileNotFound);
    // A file that is simply not there is an ordinary result, so no fault of the image is recorded.
    EXPECT_EQ(diskimage::LastImageFailure(), "");
    EXPECT_EQ(platform::OpenFile(image + ":Q:\\BOOTLOG.TXT",
                                 platform::AccessMode::ReadOnlyExclusive, file),
              error::PathNotFound);
    // The boot sector of the first drive overwritten: that is no file system any more,
    // and the other drive, which holds a log too, is C: now.
    Patch(image, 2048 * 512, std::string(510, '\0') + "\x55\xaa");
    ASSERT_EQ(platform::OpenFile(image, platform::AccessMode::ReadOnlyExclusive, file),
              error::None);
    char bytes[64] = {};
    std::size_t got = 0;
    ASSERT_EQ(file.Read(bytes, sizeof bytes, got), error::None);
    EXPECT_EQ(std::string(bytes, got), "[0013A1B2] on D\r\n");
    // Letters are given out anew at each open. With one file system left, D: no longer exists.
    EXPECT_EQ(platform::OpenFile(image + ":D:", platform::AccessMode::ReadOnlyExclusive, file),
              error::PathNotFound);
    // A log whose chain breaks: the failure names the image and what is wrong.
    MakeImage("");
    // The first match is the log's entry on the first drive, which lies ahead of the second
    // drive's. The image was built anew just above because the earlier patch had wiped that
    // drive's boot sector.
    const std::size_t entry = TempDir::Read(image).find("BOOTLOG TXT");
    // Sets the size to 0x00ffffff, or 16777215 bytes, far more than the chain holds. The explicit
    // length of 4 keeps the closing zero byte, at which a plain C string would end.
    Patch(image, static_cast<std::int64_t>(entry) + 28, std::string("\xff\xff\xff\x00", 4));
    // The broken chain is already reported by the open, before a byte is read.
    EXPECT_EQ(platform::OpenFile(image, platform::AccessMode::ReadOnlyExclusive, file),
              error::AccessDenied);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins and leaves the byte counts after it open.
    EXPECT_EQ(diskimage::LastImageFailure().rfind("the file's cluster chain ends before", 0), 0u)
        << diskimage::LastImageFailure();
}

}  // namespace
}  // namespace quorvane::test
