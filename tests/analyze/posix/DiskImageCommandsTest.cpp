// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "support/AnalyzeFixture.h"
#include "support/posix/DiskImages.h"
#include "support/posix/FileTimes.h"

namespace quorvane::test {
namespace {

// The commands on logs inside a disk image: a VHD whose C: holds this boot's log and the
// one before, and whose D: holds a log too.
class DiskImageCommandsTest : public AnalyzeTest {
  protected:
    std::string image;
    std::string log;
    std::string previous;

    // The order matters: both logs get their times before they are copied in, and the conversion
    // comes last so that the VHD holds all three copies. The raw disk.img stays in the folder,
    // where the last test damages it.
    DiskImageCommandsTest() {
        DiskImageMaker disk(dir, "disk.img", 64,
                            "label: dos\nstart=2048, size=40000, type=6\n"
                            "start=43008, size=40000, type=6\n");
        // Start and size repeat the partition table above. The first partition ends at 42048,
        // below the second one's start at 43008, so the two volumes do not overlap.
        const std::string c = disk.Format(2048, 40000, "-F 16");
        const std::string d = disk.Format(43008, 40000, "-F 16");
        log = WriteLines("log.txt", {Stamped(0x1000, "Loading Device = HIMEM.SYS"),
                                     Stamped(0x1010, "LoadSuccess    = HIMEM.SYS"),
                                     Stamped(0x1400, "Loading Device = EMM386.EXE")});
        // This boot differs from the other in its HIMEM.SYS result and has no EMM386.EXE, so a
        // comparison of the two has something to report.
        previous = WriteLines("prv.txt", {Stamped(0x1000, "Loading Device = HIMEM.SYS"),
                                          Stamped(0x1200, "LoadFailed     = HIMEM.SYS")});
        // The seconds are even because FAT keeps modification times in steps of two seconds; an
        // odd value would not come back unchanged from the image.
        SetLocalModified(log, 2026, 2, 11, 9, 15, 42);
        SetLocalModified(previous, 2026, 2, 10, 18, 2, 10);
        // Both logs on C: are hidden and system files while the one on D: is not, so the commands
        // have to find either kind.
        disk.Copy(c, log, "BOOTLOG.TXT", "+h +s");
        disk.Copy(c, previous, "BOOTLOG.PRV", "+h +s");
        disk.Copy(d, previous, "BOOTLOG.TXT");
        image = disk.Convert("vpc", "", "win95.vhd");
    }
};

TEST_F(DiskImageCommandsTest, EveryCommandReadsTheImagesLogAsTheSameLogOnDisk) {
    for (const std::string command : {"summary", "blame", "export"}) {
        const RunResult fromImage = Run({command, image});
        const RunResult fromFile = Run({command, log});
        EXPECT_EQ(fromImage.Status, 0) << command << fromImage.Err;
        EXPECT_EQ(fromImage.Err, "") << command;
        if (command == "summary") {
            // The file line names the log as given; the rest is the same.
            EXPECT_EQ(fromImage.Out.substr(fromImage.Out.find('\n')),
                      fromFile.Out.substr(fromFile.Out.find('\n')));
            EXPECT_NE(fromImage.Out.find("win95.vhd: BOOTLOG.TXT 02/11/26"), std::string::npos)
                << fromImage.Out;
        } else {
            // Neither of these outputs may depend on where the log came from, so they are compared
            // whole.
            EXPECT_EQ(fromImage.Out, fromFile.Out) << command;
        }
    }
    // D: holds the earlier boot under the name BOOTLOG.TXT, so reading C: by mistake would give a
    // different export.
    EXPECT_EQ(Run({"export", image + ":D:\\BOOTLOG.TXT"}).Out, Run({"export", previous}).Out);
}

TEST_F(DiskImageCommandsTest, CompareTakesTheLastTwoBootsOfOneImage) {
    const RunResult inImage = Run({"compare", image + ":BOOTLOG.PRV", image});
    const RunResult onDisk = Run({"compare", previous, log});
    // Status 1 means that the logs differ; 2 would be an error.
    EXPECT_EQ(inImage.Status, 1) << inImage.Err;
    EXPECT_EQ(inImage.Status, onDisk.Status);
    EXPECT_NE(inImage.Out, "");
}

TEST_F(DiskImageCommandsTest, LogsListsTheBootLogsOfEveryDrive) {
    const RunResult text = Run({"logs", image});
    EXPECT_EQ(text.Status, 0) << text.Err;
    const std::string logSize = std::to_string(TempDir::Read(log).size());
    const std::string previousSize = std::to_string(TempDir::Read(previous).size());
    EXPECT_EQ(text.Out, "C:\\BOOTLOG.TXT  " + logSize + "  02/11/26  09:15 AM\n" +
                            "C:\\BOOTLOG.PRV  " + previousSize + "  02/10/26  06:02 PM\n" +
                            "D:\\BOOTLOG.TXT  " + previousSize + "  02/10/26  06:02 PM\n");
    const RunResult json = Run({"logs", "--json", image});
    EXPECT_EQ(json.Status, 0) << json.Err;
    EXPECT_NE(json.Out.find(R"("drive": "D:",)"), std::string::npos) << json.Out;
    // The raw string keeps both backslashes, which is how JSON writes a single one.
    EXPECT_NE(json.Out.find(R"("path": "C:\\BOOTLOG.PRV",)"), std::string::npos);
    EXPECT_NE(json.Out.find(R"("date": "2026-02-11",)"), std::string::npos);
    EXPECT_NE(json.Out.find(R"("time": "09:15:42")"), std::string::npos);
}

TEST_F(DiskImageCommandsTest, MissingLogsAndBrokenImagesEndWithStatus2AndAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The log's directory entry made to claim far more bytes than its clusters hold.
    const std::string raw = dir.File("disk.img");
    // A FAT directory entry pads the name to eight characters and stores no dot, hence the space.
    // The first match is the entry on C:, the earlier partition.
    const std::size_t entry = TempDir::Read(raw).find("BOOTLOG TXT");
    // The size is a little-endian 32-bit field at byte 28 of the entry: 00 00 10 00 is 0x100000,
    // the 1048576 in the message below. The explicit length keeps the zero bytes in the string.
    Patch(raw, static_cast<std::int64_t>(entry) + 28, std::string("\x00\x00\x10\x00", 4));
    const Case cases[] = {
        {{"summary", image + ":BOOTLOG.OLD"}, ".vhd:BOOTLOG.OLD: File Not Found\n"},
        {{"blame", image + ":Q:\\BOOTLOG.TXT"}, ".vhd:Q:\\BOOTLOG.TXT: Path Not Found\n"},
        {{"summary", raw},
         ": the file's cluster chain ends before the 1048576 bytes its entry gives\n"},
        {{"logs", log}, ": not a disk image of a known kind\n"},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.Status, 2) << c.args.back();
        EXPECT_EQ(result.Out, "");
        // Only the ending is compared, since the message has the path of the temporary folder
        // before it.
        EXPECT_TRUE(result.Err.ends_with(c.err)) << result.Err;
        EXPECT_EQ(result.Err.rfind("quorvane-analyze: ", 0), 0u) << result.Err;
    }
}

}  // namespace
}  // namespace quorvane::test
