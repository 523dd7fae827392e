// --json of large results, run as a process under a limit on its address space: the
// document is written as a stream, so it needs little memory, and when memory does run
// out the program says so and ends with status 2, never with an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/AddressSpace.h"
#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

class JsonUnderMemoryPressureTest : public test::AnalyzeTest {
  protected:
    // Runs the program with `args`, its address space limited to `limitMb` MiB (none for
    // 0), standard output and error to files. Status -1 when it did not exit normally
    // (killed by a signal, such as the abort of an exception that could not be thrown).
    test::RunResult Spawn(const std::vector<std::string>& args, std::size_t limitMb) {
        const std::string outPath = dir.File("stdout");
        const std::string errPath = dir.File("stderr");
        std::vector<std::string> all{QUORVANE_ANALYZE_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            if (limitMb != 0) {
                const rlimit limit{limitMb << 20, limitMb << 20};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        test::RunResult result;
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = test::TempDir::Read(outPath);
        result.Err = test::TempDir::Read(errPath);
        return result;
    }
};

TEST_F(JsonUnderMemoryPressureTest, EndsWithTheResultsOrTheMessageNeverAnAbort) {
    if (!test::AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    // 300,000 failure lines (17 MB): every one is in the summary's failures, blame's
    // steps and compare's steps only in the new log.
    std::string bytes;
    for (unsigned i = 0; i < 300'000; ++i) {
        bytes += Stamped(0x100 + i,
                         "LoadFailed  = C:\\WINDOWS\\SYSTEM\\V" + std::to_string(i) + ".VXD") +
                 "\r\n";
    }
    const std::string big = dir.Write("big.txt", bytes);
    const std::string small = WriteLines("small.txt", {Stamped(0x100, "LoadFailed  = A")});
    const struct {
        std::vector<std::string> Args;
        int Status;
        // A limit at which the results must come out whole: the document held whole
        // needed several times as much.
        std::size_t EnoughMb;
    } cases[] = {
        {{"summary", "--json", big}, 0, 128},
        {{"blame", "--json", "-n", "300000", big}, 0, 192},
        {{"compare", "--json", small, big}, 1, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const test::RunResult free = Spawn(c.Args, 0);
        ASSERT_EQ(free.Status, c.Status) << free.Err;
        // The document parses, and is the same whatever memory it was written in.
        const nlohmann::json parsed = nlohmann::json::parse(free.Out);
        EXPECT_TRUE(parsed.is_object());
        for (const std::size_t limitMb : {64, 128, 192, 256}) {
            SCOPED_TRACE(std::to_string(limitMb) + " MiB");
            const test::RunResult run = Spawn(c.Args, limitMb);
            if (run.Status == 2) {
                EXPECT_TRUE(run.Err.ends_with(": Insufficient Memory\n")) << run.Err;
                EXPECT_LT(limitMb, c.EnoughMb);
            } else {
                EXPECT_EQ(run.Status, c.Status) << run.Err;
                EXPECT_TRUE(run.Out == free.Out) << "the output differs";
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
