// SPDX-License-Identifier: MIT

// A log's directory entry that cannot be kept for lack of memory: the command stops with
// the usual message, as for any other failure to read the log. Run in a child process
// under a limit on its address space.
#include <gtest/gtest.h>

#include <string>

#include "analyze/CommandError.h"
#include "analyze/LoadLog.h"
#include "support/AddressSpace.h"
#include "support/AnalyzeFixture.h"

namespace quorvane {
namespace {

using test::Stamped;

class LoadLogMemoryTest : public test::AnalyzeTest {};

TEST_F(LoadLogMemoryTest, NoMemoryForTheDirectoryEntryStopsWithTheUsualMessage) {
    if (!test::AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const std::string log = WriteLines("bootlog.txt", {Stamped(0x6A2F1, "A")});
    const auto loadUnderLimit = [&] {
        test::ChildChecks checks;
        analyze::Session session(regional, nullptr);
        // Less than the first block of directory entries takes, more than the lookup.
        test::LimitAddressSpace(std::size_t{64} << 10);
        try {
            (void)analyze::LoadLog(session, log);
            checks.Expect(false, "an error");
        } catch (const analyze::CommandError& error) {
            test::LiftAddressSpaceLimit();
            checks.Expect(error.Subject == log, "the log as the subject");
            checks.Expect(error.Message == "Insufficient Memory",
                          "Insufficient Memory, not " + error.Message);
        }
        checks.Exit();
    };
    // No memory freed by the tests before may take the block.
    const test::FreshChildProcesses fresh;
    EXPECT_EXIT(loadUnderLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvane
