// SPDX-License-Identifier: MIT

// Writing records, creating files, and the error codes of the line file operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/LineFile.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// 1024 characters, the record length of csv. A full record therefore takes 1026 bytes in the file
// with its CR LF.
constexpr std::size_t BUF = ExportRecordLength;

// Both line files share one LastError and one name. The name is read when a file is opened or
// created, so assigning it between calls points either of them at another path. The next operation
// on either file overwrites the code, so a test checks it first.
class LineFileTest : public ::testing::Test {
  protected:
    // Declared first and so destroyed last, after both line files that may still have a file open
    // in it.
    test::TempDir dir;
    LastError lastError;
    FileNameText name;
    LineFile csv{lastError, name, BUF, MayCreate::Yes};
    // Shorter records than csv and no right to create, which is why the tests of Create's other
    // errors use a file with MayCreate::Yes.
    LineFile log{lastError, name, LogRecordLength, MayCreate::No};

    // Sets LastError to a code no operation here gives, so that a success has to clear it.
    void Dirty() { lastError.Set(99); }
};

TEST_F(LineFileTest, AppendWritesTheRecordWithoutTrailingSpacesThenCrLf) {
    name.Assign(dir.File("out.txt"));
    Dirty();
    // Create makes the file but leaves it closed, so an Open has to follow before anything can be
    // appended.
    csv.Create();
    ASSERT_EQ(lastError.Code, 0);
    EXPECT_FALSE(csv.IsOpen());
    csv.Open(AccessMode::WriteShared);
    ASSERT_EQ(lastError.Code, 0);
    // Until a record is read or written, ByteCount gives the size of the file, here 0. After an
    // Append it gives the bytes of that record.
    EXPECT_EQ(csv.ByteCount(), 0);

    struct Line {
        std::string Record;
        std::int64_t Bytes;
    };
    // Bytes counts what is left after trimming, plus 2 for CR LF: "hello" gives 5 + 2 = 7. In the
    // last line the two leading spaces and those before \xe9 stay, which makes 19 + 2 = 21.
    const Line lines[] = {
        {"hello   ", 7},
        {"", 2},                        // all spaces: an empty line
        {std::string("a\t\0", 3), 5},   // only spaces count as trailing
        {std::string(BUF, 'x'), 1026},  // a full record
        {"  lead and trail  \xe9  ", 21},
    };
    std::string expected;
    for (const Line& line : lines) {
        // SetRecord pads to the full length, so the short last line carries nothing over from the
        // 1024 x's set before it.
        csv.SetRecord(line.Record);
        Dirty();
        csv.Append();
        ASSERT_EQ(lastError.Code, 0);
        EXPECT_EQ(csv.ByteCount(), line.Bytes);
        expected += std::string(TrimTrailingSpaces(line.Record)) + "\r\n";
    }
    Dirty();
    csv.Close();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(test::TempDir::Read(dir.File("out.txt")), expected);
}

// The record has a fixed length: shorter text is filled up with spaces and longer text loses its
// end, without an error.
TEST_F(LineFileTest, SetRecordPadsAndCuts) {
    csv.SetRecord("abc");
    EXPECT_EQ(csv.RecordView(), "abc" + std::string(BUF - 3, ' '));
    csv.SetRecord(std::string(BUF + 10, 'z'));
    EXPECT_EQ(csv.RecordView(), std::string(BUF, 'z'));
}

TEST_F(LineFileTest, AppendGoesToTheEndOfWhatIsThere) {
    name.Assign(dir.Write("out.txt", "kept\r\n"));
    csv.Open(AccessMode::WriteShared);
    // The size of "kept\r\n", as nothing has been appended yet.
    EXPECT_EQ(csv.ByteCount(), 6);
    csv.SetRecord("added");
    csv.Append();
    csv.Close();
    EXPECT_EQ(test::TempDir::Read(dir.File("out.txt")), "kept\r\nadded\r\n");
}

TEST_F(LineFileTest, SharedWritersDoNotStopEachOtherAndBothWriteAtTheEnd) {
    name.Assign(dir.File("out.txt"));
    csv.Create();
    LineFile other(lastError, name, BUF, MayCreate::Yes);
    csv.Open(AccessMode::WriteShared);
    other.Open(AccessMode::WriteShared);
    ASSERT_EQ(lastError.Code, 0);
    csv.SetRecord("one");
    csv.Append();
    other.SetRecord("two");
    other.Append();
    // csv's own last write ended at byte 5, where "two" now stands. The line must go to the
    // present end of the file, or it would overwrite what the other writer added.
    csv.SetRecord("three");
    csv.Append();
    EXPECT_EQ(lastError.Code, 0);
    csv.Close();
    other.Close();
    EXPECT_EQ(test::TempDir::Read(dir.File("out.txt")), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(LineFileTest, CreateEmptiesAnExistingFileAndLeavesItClosed) {
    name.Assign(dir.Write("out.txt", "old contents\r\n"));
    // Creating over an existing file succeeds and cuts it to nothing, so a caller that wants to
    // keep the contents must open the file instead.
    csv.Create();
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_FALSE(csv.IsOpen());
    EXPECT_EQ(std::filesystem::file_size(dir.File("out.txt")), 0u);
}

// The refusal has to come before the file is touched: the old contents must still be there
// afterwards.
TEST_F(LineFileTest, CreateIsRefusedWhereNotPermitted) {
    name.Assign(dir.Write("log.txt", "keep me\r\n"));
    log.Create();
    EXPECT_EQ(lastError.Code, error::NoCreateAttribute);
    EXPECT_EQ(lastError.Message(), "No Create Attribute");
    EXPECT_EQ(test::TempDir::Read(dir.File("log.txt")), "keep me\r\n");
}

TEST_F(LineFileTest, NamesAreUsedWithoutTrailingSpacesAndBlankNamesAreInvalid) {
    const std::string path = dir.Write("log.txt", "x\r\n");
    name.Assign(path + "   ");
    log.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(lastError.Code, 0);
    log.Close();

    name.Assign("");
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not stand in one braced list.
    for (auto operation : {+[](LineFile& f) { f.Open(AccessMode::ReadOnlyExclusive); },
                           +[](LineFile& f) { f.Open(AccessMode::WriteShared); },
                           +[](LineFile& f) { f.Create(); }}) {
        Dirty();
        // csv may create files, so for Create the blank name is the only reason left to refuse.
        operation(csv);
        EXPECT_EQ(lastError.Code, error::InvalidFilename);
        EXPECT_FALSE(csv.IsOpen());
    }
}

TEST_F(LineFileTest, OpenFailuresLeaveTheFileClosed) {
    dir.Write("present.txt", "x");
    std::filesystem::create_directory(dir.Path() / "folder");
    struct Case {
        std::string Name;
        int Code;
    };
    // The code depends on which part is missing: FileNotFound when the folder exists but the file
    // does not, PathNotFound when the folder itself is absent.
    const Case cases[] = {
        {dir.File("missing.txt"), error::FileNotFound},
        {dir.File("no-such-folder") + "/bootlog.txt", error::PathNotFound},
        {dir.File("folder"), error::AccessDenied},  // a folder is not a file
    };
    for (const Case& c : cases) {
        // Opening for writing does not create a missing file either: missing.txt fails with the
        // same code in both modes.
        for (const AccessMode mode : {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared}) {
            SCOPED_TRACE(c.Name);
            name.Assign(c.Name);
            Dirty();
            csv.Open(mode);
            EXPECT_EQ(lastError.Code, c.Code);
            EXPECT_FALSE(csv.IsOpen());
            Dirty();
            // Called for its error code alone, which shows that the failed Open left no half-open
            // state behind.
            csv.ByteCount();
            EXPECT_EQ(lastError.Code, error::FileNotOpen);
        }
    }
    name.Assign(dir.File("no-such-folder") + "/out.txt");
    csv.Create();
    EXPECT_EQ(lastError.Code, error::PathNotFound);
}

TEST_F(LineFileTest, OpeningAnOpenFileAgainIsRefusedAndKeepsItOpen) {
    name.Assign(dir.Write("log.txt", "one\r\ntwo\r\n"));
    log.Open(AccessMode::ReadOnlyExclusive);
    log.Rewind();
    log.ReadNext();
    // The second Open must fail without resetting anything. Had it started the file afresh, the
    // next ReadNext would find no Rewind done, or give "one" again.
    log.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(lastError.Code, error::FileAlreadyOpen);
    EXPECT_TRUE(log.IsOpen());
    log.ReadNext();  // reading goes on where it was
    EXPECT_EQ(lastError.Code, 0);
    EXPECT_EQ(TrimTrailingSpaces(log.RecordView()), "two");
}

TEST_F(LineFileTest, AnExclusiveReaderShutsOutEveryOtherOpen) {
    name.Assign(dir.Write("log.txt", "x\r\n"));
    log.Open(AccessMode::ReadOnlyExclusive);
    ASSERT_EQ(lastError.Code, 0);
    // A second LineFile on the same path, allowed to create, so that the refusal of Create below
    // comes from the reader's lock and not from NoCreateAttribute.
    LineFile second(lastError, name, LogRecordLength, MayCreate::Yes);
    for (const AccessMode mode : {AccessMode::ReadOnlyExclusive, AccessMode::WriteShared}) {
        second.Open(mode);
        EXPECT_EQ(lastError.Code, error::AccessDenied);
        EXPECT_EQ(lastError.Message(), "Access Denied");
        EXPECT_FALSE(second.IsOpen());
    }
    second.Create();  // nor may it be emptied under its reader
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    log.Close();
    second.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(lastError.Code, 0);
    // Still the 3 bytes of "x\r\n": the refused Create did not empty the file.
    EXPECT_EQ(second.ByteCount(), 3);
}

// The same conflict met from the other side. The reader needs the file to itself, so it gets in
// only after the writer has closed.
TEST_F(LineFileTest, ASharedWriterKeepsTheExclusiveReaderOut) {
    name.Assign(dir.Write("log.txt", "x\r\n"));
    csv.Open(AccessMode::WriteShared);
    log.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    csv.Close();
    log.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(lastError.Code, 0);
}

TEST_F(LineFileTest, OperationsOnAClosedFileReportFileNotOpen) {
    // ByteCount has no other way to report failure than the shared code: it returns 0, which is
    // also the size of an empty file, so the code has to be looked at.
    const auto operations = {+[](LineFile& f) { f.Rewind(); }, +[](LineFile& f) { f.ReadNext(); },
                             +[](LineFile& f) { f.Append(); }, +[](LineFile& f) { f.Close(); },
                             +[](LineFile& f) { EXPECT_EQ(f.ByteCount(), 0); }};
    name.Assign(dir.Write("log.txt", "x\r\n"));
    for (const auto operation : operations) {
        Dirty();
        operation(csv);  // never opened
        EXPECT_EQ(lastError.Code, error::FileNotOpen);
        EXPECT_EQ(lastError.Message(), "File Not Open");
    }
    // Closing must bring back the same state as never having been opened, so all five operations,
    // a second Close among them, give the same code again.
    csv.Open(AccessMode::WriteShared);
    csv.Close();
    for (const auto operation : operations) {
        Dirty();
        operation(csv);  // opened and closed again
        EXPECT_EQ(lastError.Code, error::FileNotOpen);
    }
}

TEST_F(LineFileTest, AppendToAFileOpenForReadingIsDenied) {
    name.Assign(dir.Write("log.txt", "x\r\n"));
    log.Open(AccessMode::ReadOnlyExclusive);
    // Setting the record succeeds on a file open for reading, since it changes only the record in
    // memory. The refusal comes with Append.
    log.SetRecord("more");
    log.Append();
    EXPECT_EQ(lastError.Code, error::AccessDenied);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.ByteCount(), 3);  // nothing was written: still the size
    log.Close();
    EXPECT_EQ(test::TempDir::Read(dir.File("log.txt")), "x\r\n");
}

// Queued lines are the bytes Append writes, with the same byte counts, and reach the file
// in order, a Flush or the Close writing what is still queued; more than one large write's
// worth comes out whole.
TEST_F(LineFileTest, QueuedLinesAreTheBytesAppendWrites) {
    const std::string records[] = {"hello   ", "", std::string("a\t\0", 3), std::string(BUF, 'x'),
                                   "  lead and trail  \xe9  "};
    const std::string byOne = dir.File("one-by-one.txt");
    const std::string together = dir.File("together.txt");
    // Given to AppendQueued and Flush to be told of lines that could not be written. In this test
    // none may fail, so a call is itself a failure that names the line.
    const auto never = [](std::int64_t line) { ADD_FAILURE() << "line " << line << " failed"; };
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "closed");
        for (const std::string& path : {byOne, together}) {
            name.Assign(path);
            // Empties what the pass before left. Without it the second pass would append to the
            // files of the first.
            csv.Create();
            csv.Open(AccessMode::WriteShared);
            ASSERT_EQ(lastError.Code, 0);
            // One round writes 7 + 2 + 5 + 1026 + 21 = 1061 bytes, so 1500 rounds give 1,591,500,
            // well over the 1 MiB checked below.
            for (int round = 0; round < 1500; ++round) {  // 1.6 MB
                for (const std::string& record : records) {
                    csv.SetRecord(record);
                    Dirty();
                    if (path == byOne) {
                        csv.Append();
                    } else {
                        csv.AppendQueued(never);
                    }
                    ASSERT_EQ(lastError.Code, 0);
                    // The count is known as soon as a line is queued, whether or not its bytes
                    // have reached the file.
                    EXPECT_EQ(csv.ByteCount(),
                              static_cast<std::int64_t>(TrimTrailingSpaces(record).size() + 2));
                }
            }
            // In the second pass nothing is flushed, so Close alone has to write what is still
            // queued.
            if (flush && path == together) {
                Dirty();
                csv.Flush(never);
                EXPECT_EQ(lastError.Code, 0);
            }
            Dirty();
            csv.Close();
            EXPECT_EQ(lastError.Code, 0);
        }
        EXPECT_GT(std::filesystem::file_size(together), std::uintmax_t{1} << 20);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files, over a megabyte
        // each, on a mismatch.
        EXPECT_TRUE(test::TempDir::Read(together) == test::TempDir::Read(byOne))
            << "not the same bytes";
    }
}

// A queued line that cannot be written at once is told at once: 37 on a closed file, 5
// on one open for reading, each line numbered among those queued since Open.
TEST_F(LineFileTest, QueuedLinesToAFileThatTakesNoneFailAtOnce) {
    name.Assign(dir.Write("log.txt", "x\r\n"));
    std::vector<std::pair<std::int64_t, int>> failed;
    // Reads the code at the moment of the call, so LastError has to be set before the line is
    // reported.
    const auto tell = [&](std::int64_t line) { failed.emplace_back(line, lastError.Code); };
    csv.SetRecord("never written");
    csv.AppendQueued(tell);
    log.Open(AccessMode::ReadOnlyExclusive);
    log.SetRecord("more");
    log.AppendQueued(tell);
    log.AppendQueued(tell);
    // The numbers are kept per file: csv's failed line does not count for log, which starts at 1
    // again.
    EXPECT_EQ(failed,
              (std::vector<std::pair<std::int64_t, int>>{
                  {1, error::FileNotOpen}, {1, error::AccessDenied}, {2, error::AccessDenied}}));
    log.Close();
    EXPECT_EQ(test::TempDir::Read(dir.File("log.txt")), "x\r\n");
}

TEST_F(LineFileTest, AFailedReadEndsReadingUntilRewind) {
    // Reading a file open only for writing fails in the operating system; after that
    // every ReadNext reports the end until the next Rewind tries again.
    name.Assign(dir.Write("out.txt", "line\r\n"));
    csv.Open(AccessMode::WriteShared);
    csv.Rewind();
    csv.ReadNext();
    // The code comes from the operating system, so it is kept for comparison rather than named. It
    // only has to differ from success and from the end of the file.
    const int failure = lastError.Code;
    EXPECT_NE(failure, 0);
    EXPECT_NE(failure, error::RecordNotAvailable);
    csv.ReadNext();
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
    csv.Rewind();
    csv.ReadNext();
    // The same failure as at first, not RecordNotAvailable, shows that Rewind lifted the end state
    // and the read was really tried again.
    EXPECT_EQ(lastError.Code, failure);
}

TEST_F(LineFileTest, ACloseDiscardsTheOpenState) {
    name.Assign(dir.Write("log.txt", "one\r\ntwo\r\n"));
    log.Open(AccessMode::ReadOnlyExclusive);
    log.Rewind();
    log.ReadNext();
    // Closed after one of two records. Neither the position nor the Rewind may survive into the
    // next Open, which has to start like a first one.
    log.Close();
    log.Open(AccessMode::ReadOnlyExclusive);
    EXPECT_EQ(log.ByteCount(), 10);  // the size again, not the last record's count
    log.ReadNext();                  // and no Rewind done
    EXPECT_EQ(lastError.Code, error::RecordNotAvailable);
}

}  // namespace
}  // namespace quorvane
