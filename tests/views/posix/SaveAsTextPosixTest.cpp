// Export failures that need a POSIX system to arise for real: a full disk, a file size
// limit, and a file another program holds open exclusively.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../ViewsFixture.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"
#include "views/SaveAsText.h"

namespace quorvane {
namespace {

using testing::Entry;
using testing::TempDir;

class SaveAsTextPosixTest : public testing::ViewsTest {
  protected:
    TempDir dir;

    void SaveTo(const std::string& path) {
        window.SaveAnswers.emplace_back(path);
        SaveAsText(ctx);
    }
};

TEST_F(SaveAsTextPosixTest, FullDiskShowsAccessDeniedForEveryLine) {
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b")});
    SaveTo("/dev/full");
    EXPECT_EQ(window.StopMessages, (std::vector<std::string>{"Access Denied", "Access Denied"}));
}

// Another program reads the chosen file with no sharing: it can be neither emptied nor
// opened, so each line shows "File Not Open" and the other program's file is untouched.
TEST_F(SaveAsTextPosixTest, AFileHeldExclusivelyElsewhereShowsFileNotOpenForEachLine) {
    FillView({Entry(101, 0, "a"), Entry(0, 0, "b"), Entry(0, 0, "c")});
    const std::string path = dir.Write("held.txt", "their content\r\n");
    {
        const testing::LockHolder other(path);
        SaveTo(path);
    }
    EXPECT_EQ(window.StopMessages,
              (std::vector<std::string>{"File Not Open", "File Not Open", "File Not Open"}));
    EXPECT_EQ(TempDir::Read(path), "their content\r\n");
}

// A file size limit makes the third line fail for real; Abort then ends the export and
// the two lines written before stay in the file. The limit is set in a child process so
// the test program itself keeps writing freely.
TEST_F(SaveAsTextPosixTest, AbortKeepsTheLinesWrittenSoFar) {
    FillView(
        {Entry(0, 0, "first"), Entry(0, 0, "second"), Entry(0, 0, "third"), Entry(0, 0, "fourth")});
    const std::string path = dir.File("partial.txt");
    window.StopAnswers = {StopAnswer::Abort};
    window.SaveAnswers.emplace_back(path);
    const auto exportWithLimit = [this] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{15, 15};  // "first\r\n" + "second\r\n"
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveAsText(ctx);
        } catch (const testing::ProgramEnded&) {
            std::_Exit(window.StopMessages.size() == 1 ? 0 : 2);
        }
        std::_Exit(3);
    };
    EXPECT_EXIT(exportWithLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(TempDir::Read(path), "first\r\nsecond\r\n");
}

}  // namespace
}  // namespace quorvane
