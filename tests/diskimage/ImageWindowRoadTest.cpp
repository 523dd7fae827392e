// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "app/Commands.h"
#include "diskimage/ImageFiles.h"
#include "support/Core.h"
#include "support/TempDir.h"
#include "support/posix/DiskImages.h"
#include "support/posix/FileTimes.h"

namespace quorvane::test {
namespace {

// The main window's commands on a log inside a disk image, through HandleReport as
// Main's loop takes them.
class ImageWindowRoadTest : public ::testing::Test, protected Core {
  protected:
    TempDir dir;
    // Path of the converted image. It stays empty until MakeImage runs, so a test that builds its
    // own disk uses that disk's Path instead.
    std::string image;

    ImageWindowRoadTest() {
        diskimage::InstallImageFiles();
        // The day on which BOOTLOG.TXT is stamped below. With it the current log opens without a
        // notice, while BOOTLOG.PRV, a day older, brings up "File is not current".
        clock.Day = DayNumber::FromDate({2026, 2, 11});
        window.Caption = "Quorvane";
    }

    // A VHD whose C: holds BOOTLOG.TXT and, when asked, BOOTLOG.PRV.
    void MakeImage(bool withPrevious) {
        // The partition starts at sector 2048 and takes 60000 sectors, 60000 * 512 = 30,720,000
        // bytes. Format has to be given the same start and size.
        DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=60000, type=6\n");
        const std::string c = disk.Format(2048, 60000, "-F 16");
        const std::string log = dir.Write("log.txt",
                                          "[0013A1B2] Loading Device = HIMEM.SYS\r\n"
                                          "[0013A1B3] LoadSuccess    = HIMEM.SYS\r\n");
        // The time is set before the copy, because the caption is expected to show it from inside
        // the image: 9:15:42 appears as 09:15 AM.
        SetLocalModified(log, 2026, 2, 11, 9, 15, 42);
        disk.Copy(c, log, "BOOTLOG.TXT", "+h +s");
        if (withPrevious) {
            const std::string previous =
                dir.Write("prv.txt", "[0013A1B2] Loading Device = EMM386.EXE\r\n");
            SetLocalModified(previous, 2026, 2, 10, 18, 2, 10);
            disk.Copy(c, previous, "BOOTLOG.PRV", "+h +s");
        }
        // Converted last, once the logs are on the disk, so that the VHD holds them.
        image = disk.Convert("vpc", "", "win95.vhd");
    }

    // Sends one command, then handles the reports that it left in the window until none remain,
    // including those added meanwhile. Each report is copied and removed before it is handled, so
    // the handler may change the queue. A failed ASSERT leaves only Choose, and the test goes on
    // after the call.
    void Choose(int control) {
        ASSERT_TRUE(app::HandleReport(ctx, {Report::Kind::Command, control, 0}));
        while (!window.Reports.empty()) {
            const Report report = window.Reports.front();
            window.Reports.pop_front();
            ASSERT_TRUE(app::HandleReport(ctx, report));
        }
    }
};

TEST_F(ImageWindowRoadTest, OpeningAnImageReadsItsLogAndOpenPreviousBootReadsTheOneBefore) {
    MakeImage(true);
    // The answer has to be waiting before the command, since Choose returns only when the whole
    // opening is done.
    window.OpenAnswers.emplace_back(image);
    Choose(control::OpenItem);
    EXPECT_EQ(window.Caption, "Quorvane (win95.vhd: BOOTLOG.TXT 02/11/26 09:15 AM)");
    // One entry for each of the two lines in BOOTLOG.TXT. BOOTLOG.PRV has a single line, so the
    // count below drops to 1 and shows that the queue was replaced, not extended.
    EXPECT_EQ(state.LogQueue.Count(), 2u);
    EXPECT_TRUE(window.Notices.empty());
    EXPECT_TRUE(window.IsControlEnabled(control::OpenPreviousItem));

    Choose(control::OpenPreviousItem);
    // A log inside an image is named by the image's path, a colon and the file's name.
    EXPECT_EQ(program.LogFileName.Trimmed(), image + ":BOOTLOG.PRV");
    EXPECT_EQ(window.Caption, "Quorvane (win95.vhd: BOOTLOG.PRV 02/10/26 06:02 PM)");
    EXPECT_EQ(state.LogQueue.Count(), 1u);
    ASSERT_EQ(window.Notices.size(), 1u);  // the boot before is not today's
    EXPECT_EQ(window.Notices[0].Caption, "File is not current");
    EXPECT_TRUE(window.IsControlEnabled(control::OpenPreviousItem));

    // A log on disk has no boot before it in an image.
    program.LogFileName.Assign(dir.File("log.txt"));
    Choose(control::StartButton);
    EXPECT_FALSE(window.IsControlEnabled(control::OpenPreviousItem));
}

TEST_F(ImageWindowRoadTest, WithoutBootLogPrvThereIsNoPreviousBootToOpen) {
    MakeImage(false);
    // Only the image's path is given, with no log named after a colon, and the two entries show
    // that BOOTLOG.TXT was read.
    program.LogFileName.Assign(image);
    Choose(control::StartButton);
    EXPECT_EQ(state.LogQueue.Count(), 2u);
    EXPECT_FALSE(window.IsControlEnabled(control::OpenPreviousItem));
    Choose(control::OpenPreviousItem);  // as a stray report: nothing changes
    EXPECT_EQ(program.LogFileName.Trimmed(), image);
}

TEST_F(ImageWindowRoadTest, AnImageWithoutLogGivesTheNotFoundBoxAndADamagedOneTheStopBox) {
    // The drive is formatted but no log is copied to it, so the first start finds a readable FAT
    // drive without BOOTLOG.TXT.
    DiskImageMaker disk(dir, "empty.img", 64, "label: dos\nstart=2048, size=60000, type=6\n");
    disk.Format(2048, 60000, "-F 16");
    program.LogFileName.Assign(disk.Path());
    Choose(control::StartButton);
    ASSERT_EQ(window.Notices.size(), 1u);
    EXPECT_EQ(window.Notices[0].Caption, disk.Path() + " not found");
    EXPECT_TRUE(window.StopMessages.empty());

    // The boot sector gone: no FAT drive is left.
    Patch(disk.Path(), 2048 * 512, std::string(510, '\0'));
    // Drops the box of the first start, so that the checks below see only what the damaged disk
    // brings up.
    window.Notices.clear();
    Choose(control::StartButton);
    EXPECT_TRUE(window.Notices.empty());
    ASSERT_EQ(window.StopMessages.size(), 1u);
    EXPECT_EQ(window.StopMessages[0], disk.Path() + ": no FAT drive found on the disk");
    EXPECT_EQ(state.LogQueue.Count(), 0u);
}

}  // namespace
}  // namespace quorvane::test
