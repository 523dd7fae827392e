// SPDX-License-Identifier: MIT

// The summary's file line: the path of the file read, with the date and time the
// viewer's caption shows for the same file and settings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "bootlog/CheckLogFile.h"
#include "model/FixedText.h"
#include "support/AnalyzeFixture.h"
#include "support/CoreFixture.h"
#include "support/posix/FileTimes.h"

namespace quorvane {
namespace {

// Gives a one-entry log a fixed modification time, then compares the summary, as text and as JSON,
// with the caption CheckLogFile sets on a fake window. Both sides depend on the fixture's regional
// settings, so each case sets them before running either.
class SummaryFileTest : public test::AnalyzeTest {
  protected:
    // The caption the window shows for `path`, without "Quorvane (" and ")".
    std::string CaptionPart(const std::string& path) const {
        // A new core for each call, so no caption from an earlier case can carry over.
        test::Core core;
        auto& [state, program, window, clock, ctx] = core;
        program.RegionalSettings = regional;
        program.LogFileName.Assign(path);
        CheckLogFile(ctx);
        const std::string prefix = "Quorvane (";
        EXPECT_TRUE(window.Caption.starts_with(prefix)) << window.Caption;
        // Drops the 10-character prefix and the closing parenthesis: a 30-character caption leaves
        // 19.
        return window.Caption.substr(prefix.size(), window.Caption.size() - prefix.size() - 1);
    }
};

TEST_F(SummaryFileTest, NameDateAndTimeInTheRegionalFormsAsTheCaptionShowsThem) {
    std::filesystem::create_directory(dir.File("CaseDir"));
    const std::string path = WriteLines("CaseDir/BootLog.TXT", {test::Stamped(0x6A2F1, "A")});
    test::SetLocalModified(path, 2020, 1, 8, 10, 15, 30);
    struct Case {
        const char* Pattern;
        bool Clock24;
        std::string Shown;
    };
    const Case cases[] = {
        {"MM/dd/yy", false, " 01/08/20 10:15 AM"},
        {"dd.MM.yyyy", true, " 08.01.2020 10:15"},
    };
    for (const Case& c : cases) {
        regional.ShortDatePattern = c.Pattern;
        regional.Clock24 = c.Clock24;
        // The name as given, or in another case: the file read is shown as it is named.
        for (const std::string& given : {path, dir.File("casedir/bootlog.txt")}) {
            SCOPED_TRACE(given);
            const test::RunResult run = Run({"summary", given});
            ASSERT_EQ(run.Status, 0) << run.Err;
            const std::string fileLine = run.Out.substr(0, run.Out.find('\n'));
            EXPECT_EQ(fileLine, "File:           " + path + c.Shown);
            // The date and time are the caption's, whose name is in lower case.
            EXPECT_EQ(CaptionPart(given), LowerAscii(given) + c.Shown);

            const auto json = nlohmann::json::parse(Run({"summary", "--json", given}).Out);
            EXPECT_EQ(json["file"]["name"].get<std::string>(), path);
            EXPECT_EQ(" " + json["file"]["date"].get<std::string>() + " " +
                          json["file"]["time"].get<std::string>(),
                      c.Shown);
        }
    }
}

}  // namespace
}  // namespace quorvane
