// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FileTypes.h"
#include "support/TempDir.h"
#include "support/ViewsFixture.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane {
namespace {

using test::Entry;
using test::ExpectTextThenAllFiles;
using test::TempDir;

// Runs the text export against a temporary folder and compares the resulting bytes with literal
// lines. A test fills the shown list, hands SaveAsText a path as the dialog's answer, then reads
// the file back. The window of the fixture records stop messages, cursors, selections and dialog
// requests, and these recordings add up over several exports within one test. The last tests call
// ExportLine and WriteShownLines directly, which ties the padded line and the runs of lines to the
// same format the file has.
class SaveAsTextTest : public test::SaveAsFixture {};

TEST_F(SaveAsTextTest, LinesAreByteExact) {
    // Times count hundredths of a second from 1, with 0 for none: 3600001 gives (3600001 - 1) /
    // 100 = 36000 s, so 10:00:00, while 3600000 still gives 9:59:59. Durations are
    // ten-thousandths, rounded half up and shown without sign: 49 gives 0.00, 50 gives 0.01,
    // -25000 gives 2.50. 99999950 would round to 10000.00, too wide for seven characters, hence
    // the number signs.
    FillView({
        Entry(3600001, 2500, "abc"), Entry(0, 2500, "abc"),
        Entry(101, 49, ""),  // time and an all-space text: 16 characters
        Entry(0, 0, ""),     // no time, all spaces: CR LF alone
        Entry(3600000, 50, "  two leading spaces"),
        Entry(8640000, -25000, "negative \xE9\xFF bytes"), Entry(0, 0, "   indented, no time"),
        Entry(360000, 9999995, "fits the export form"), Entry(1, 99999950, "too long for it"),
        Entry(7267903, 284444, std::string(199, 'x') + "yz"),  // cut at 200
    });
    const std::string path = dir.File("out.txt");
    SaveTo(path);
    EXPECT_EQ(TempDir::Read(path),
              "10:00:00    0.25 abc\r\n"
              "abc\r\n"
              " 0:00:01    0.00\r\n"
              "\r\n"
              " 9:59:59    0.01   two leading spaces\r\n"
              "23:59:59    2.50 negative \xE9\xFF bytes\r\n"
              "   indented, no time\r\n"
              " 0:59:59 1000.00 fits the export form\r\n"
              " 0:00:00 ####.## too long for it\r\n"
              "20:11:19   28.44 " +
                  std::string(199, 'x') + "y\r\n");
    EXPECT_TRUE(window.StopMessages.empty());
    // Busy must be followed by Arrow, or the busy pointer would stay after the export.
    EXPECT_EQ(window.Cursors,
              (std::vector<ProgramCursor>{ProgramCursor::Busy, ProgramCursor::Arrow}));
    // The list is not touched.
    EXPECT_EQ(window.ViewChanges, 0);
    EXPECT_TRUE(window.Selections.empty());
    EXPECT_EQ(state.ViewQueue.Count(), 10u);
}

TEST_F(SaveAsTextTest, WritesTheShownOrder) {
    FillView({Entry(301, 3000, "c"), Entry(101, 1000, "a"), Entry(201, 2000, "b")});
    // The first click on column 2 sorts ascending and the repeated one turns the direction, so the
    // file must list 0.30, 0.20, 0.10, which is neither the ascending order nor the order the
    // entries were added in.
    state.ClickedColumn = 2;
    SortByColumn(ctx);
    SortByColumn(ctx);  // descending
    const std::string path = dir.File("sorted.txt");
    SaveTo(path);
    EXPECT_EQ(TempDir::Read(path),
              " 0:00:03    0.30 c\r\n"
              " 0:00:02    0.20 b\r\n"
              " 0:00:01    0.10 a\r\n");
}

TEST_F(SaveAsTextTest, ExistingFileReplacedCompletelyAndEmptyListGivesZeroBytes) {
    // The old content is far longer than the 24 bytes of the new line, so a file overwritten
    // without being cut would keep a tail of it and fail the comparison.
    const std::string path = dir.Write("old.txt", std::string(5000, 'o'));
    FillView({Entry(101, 0, "short")});
    SaveTo(path);
    EXPECT_EQ(TempDir::Read(path), " 0:00:01    0.00 short\r\n");

    // With no line to write, the file must still be emptied; otherwise the line from the export
    // before would remain.
    state.ViewQueue.Clear();
    SaveTo(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(SaveAsTextTest, NameWithoutExtensionUsedAsTyped) {
    FillView({Entry(0, 0, "line")});
    SaveTo(dir.File("export"));
    EXPECT_EQ(TempDir::Read(dir.File("export")), "line\r\n");
    // Counting the folder's entries shows that no second file, such as one with an added
    // extension, was made beside the typed name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SaveAsTextTest, DialogSettingsAndTheSecondSaveAsOffersThePreviousPath) {
    FillView({Entry(0, 0, "x")});
    const std::string first = dir.File("first.txt");
    SaveTo(first);
    SaveTo(dir.File("second.txt"));
    // An assertion that stops the test, because the requests are indexed below.
    ASSERT_EQ(window.SaveRequests.size(), 2u);
    const FileDialogRequest& request = window.SaveRequests[0];
    EXPECT_EQ(request.Title, "Write to ASCII file...");
    ASSERT_NO_FATAL_FAILURE(ExpectTextThenAllFiles(request.Types));
    EXPECT_TRUE(request.ConfirmReplace);
    EXPECT_FALSE(request.MustExist);
    EXPECT_EQ(request.InitialName, "");
    EXPECT_EQ(window.SaveRequests[1].InitialName, first);
    EXPECT_EQ(program.SaveFileName.Trimmed(), dir.File("second.txt"));
}

TEST_F(SaveAsTextTest, CancelAndOverlongPathChangeNothing) {
    FillView({Entry(0, 0, "x")});
    program.SaveFileName.Assign("kept.txt");
    SaveAsText(ctx);  // no answer: cancelled

    // 129 bytes is refused; 128 is the longest name that can be held.
    const std::string prefix = dir.File("");
    // The folder's path counts towards the limit: with a prefix of 30 bytes, 99 letters bring the
    // whole to 129. The prefix must itself be shorter than the limit, or the unsigned subtraction
    // would wrap.
    const std::string tooLong = prefix + std::string(FileNameText::Length + 1 - prefix.size(), 'n');
    SaveTo(tooLong);
    EXPECT_EQ(program.SaveFileName.Trimmed(), "kept.txt");
    // No cursor change means that neither attempt got as far as writing.
    EXPECT_TRUE(window.Cursors.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    // The dialog was shown both times, so the long path is turned down only after it has been
    // chosen.
    EXPECT_EQ(window.SaveRequests.size(), 2u);

    const std::string longest = prefix + std::string(FileNameText::Length - prefix.size(), 'n');
    SaveTo(longest);
    EXPECT_EQ(program.SaveFileName.Trimmed(), longest);
    EXPECT_EQ(TempDir::Read(longest), "x\r\n");
}

// A file that cannot be made is told once, with the reason; Ignore ends the export.
TEST_F(SaveAsTextTest, AMissingFolderIsToldOnceAndIgnoreEndsTheExport) {
    // Three entries, so that a message for each line would show up as three messages instead of
    // one.
    FillView({Entry(0, 0, "a"), Entry(0, 0, "b"), Entry(0, 0, "c")});
    const std::string path = dir.File("no-such-folder/out.txt");
    SaveTo(path);  // Ignore
    EXPECT_EQ(window.StopMessages, std::vector<std::string>{"Path Not Found"});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_EQ(window.Cursors,
              (std::vector<ProgramCursor>{ProgramCursor::Busy, ProgramCursor::Arrow}));
    // The chosen name is kept although nothing could be written to it.
    EXPECT_EQ(program.SaveFileName.Trimmed(), path);
    // The list is as it was, and the next Save As works.
    EXPECT_EQ(state.ViewQueue.Count(), 3u);
    window.StopMessages.clear();
    SaveTo(dir.File("out.txt"));
    EXPECT_TRUE(window.StopMessages.empty());
    EXPECT_EQ(TempDir::Read(dir.File("out.txt")), "a\r\nb\r\nc\r\n");
}

TEST_F(SaveAsTextTest, AbortEndsAtOnce) {
    FillView({Entry(0, 0, "a"), Entry(0, 0, "b"), Entry(0, 0, "c")});
    window.StopAnswers = {StopAnswer::Abort};
    // The answer is queued by hand so that SaveAsText itself is the call expected to throw.
    window.SaveAnswers.emplace_back(dir.File("missing/out.txt"));
    EXPECT_THROW(SaveAsText(ctx), test::ProgramEnded);
    EXPECT_EQ(window.StopMessages.size(), 1u);
    // The exception leaves the export before the arrow is set, so Busy remains the last cursor
    // recorded.
    EXPECT_EQ(window.Cursors, std::vector<ProgramCursor>{ProgramCursor::Busy});
}

TEST(ExportLine, TimedAndUntimedForms) {
    // The line comes back padded: 8 characters of time, a space, 7 of duration, a space and 200 of
    // text make 217. The trailing spaces are absent only in the file.
    const std::string timed = ExportLine(Entry(3600001, 2500, "abc"));
    EXPECT_EQ(timed.size(), 217u);
    EXPECT_EQ(timed.substr(0, 20), "10:00:00    0.25 abc");
    EXPECT_EQ(timed.find_last_not_of(' '), 19u);
    // Without a time the duration of 2500 is dropped as well, leaving just the 200 characters of
    // text with its leading spaces.
    const std::string untimed = ExportLine(Entry(0, 2500, "  abc"));
    EXPECT_EQ(untimed.size(), 200u);
    EXPECT_EQ(untimed.substr(0, 5), "  abc");
    EXPECT_EQ(untimed.find_last_not_of(' '), 4u);
}

// The lines for a writer of its own are the bytes Save As writes, in runs of whole
// lines: several runs for a view larger than one.
TEST_F(SaveAsTextTest, TheShownLinesForAWriterAreTheFilesBytes) {
    std::vector<LogEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        // Every third entry has no time and every second one a text of 199 characters, so short,
        // long, timed and untimed lines meet at varying places in the runs.
        entries.push_back(Entry(i % 3 == 0 ? 0 : 3600001 + i, 2500 + i,
                                i % 2 == 0 ? "step " + std::to_string(i) : std::string(199, 'x')));
    }
    FillView(entries);
    const std::string path = dir.File("out.txt");
    SaveTo(path);
    std::vector<std::string> runs;
    // Each run is copied into a string, so the check does not depend on how long the viewed memory
    // lasts.
    WriteShownLines(state.ViewQueue, [&runs](std::string_view run) { runs.emplace_back(run); });
    std::string written;
    for (const std::string& run : runs) {
        EXPECT_TRUE(run.ends_with("\r\n"));
        written += run;
    }
    // A single run would leave the joins between runs untested.
    EXPECT_GT(runs.size(), 1u);
    EXPECT_EQ(written, TempDir::Read(path));
}

}  // namespace
}  // namespace quorvane
