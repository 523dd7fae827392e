// The built program run as a process, as a script would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/AnalyzeFixture.h"

extern char** environ;

namespace quorvane {
namespace {

class EndToEndTest : public test::AnalyzeTest {
  protected:
    // Runs `program` with `args`, standard output and error to files; its exit status
    // (-1 when it did not exit normally).
    test::RunResult Spawn(const std::string& program, const std::vector<std::string>& args) {
        const std::string outPath = dir.File("stdout");
        const std::string errPath = dir.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        test::RunResult result;
        if (::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.Out = test::TempDir::Read(outPath);
        result.Err = test::TempDir::Read(errPath);
        return result;
    }
};

TEST_F(EndToEndTest, TheSampleLogThroughEveryCommand) {
    const std::string program = QUORVANE_ANALYZE_PROGRAM;
    const std::string sample = QUORVANE_SAMPLE_LOG;

    const test::RunResult summary = Spawn(program, {"summary", sample});
    EXPECT_EQ(summary.Status, 0);
    EXPECT_EQ(summary.Err, "");  // no progress bar: standard error is not a terminal
    EXPECT_NE(summary.Out.find("Entries:        298\n"), std::string::npos) << summary.Out;
    EXPECT_NE(summary.Out.find("Failures:       5\n"), std::string::npos) << summary.Out;

    const test::RunResult same = Spawn(program, {"compare", sample, sample});
    EXPECT_EQ(same.Status, 0);
    const std::string shorter = WriteLines("BOOTLOG.TXT", {"[0006A2F1] Loading Vxd = VMM"});
    const test::RunResult differ = Spawn(program, {"compare", sample, shorter});
    EXPECT_EQ(differ.Status, 1);
    const test::RunResult missing = Spawn(program, {"compare", sample, dir.File("none")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "quorvane-analyze: " + dir.File("none") + ": File Not Found\n");

    const std::string chart = dir.File("chart.svg");
    EXPECT_EQ(Spawn(program, {"plot", "-o", chart, sample}).Status, 0);
    const std::string png = dir.File("chart.png");
    const test::RunResult rendered = Spawn("rsvg-convert", {chart, "-o", png});
    EXPECT_EQ(rendered.Status, 0) << rendered.Err;
    EXPECT_TRUE(test::TempDir::Read(png).starts_with("\x89PNG"));

    const test::RunResult version = Spawn(program, {"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "quorvane-analyze 1.23\n");
}

}  // namespace
}  // namespace quorvane
