// SPDX-License-Identifier: MIT

// The reserve a window keeps for its boxes, in a child process whose address space is
// limited for real: while it is held the rest of the program meets the limit, and once
// given back a box gets what it needs.
#include "app/MemoryReserve.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "support/AddressSpace.h"

namespace quorvane::test {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// Whether `bytes` can be had now; given back at once.
bool CanAllocate(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::free(block);
    return block != nullptr;
}

TEST(MemoryReserve, AHeldReserveIsTakenFromTheRestAndGivenBackForABox) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const FreshChildProcesses fresh;
    EXPECT_EXIT(
        {
            ChildChecks checks;
            LimitAddressSpace(64 * MiB);
            app::MemoryReserve reserve(40 * MiB, 0);
            checks.Expect(reserve.Held() == 40 * MiB, "the reserve held");
            checks.Expect(!CanAllocate(32 * MiB), "32 MiB refused while the reserve is held");
            {
                const app::ReserveReleased released(reserve, 0);
                checks.Expect(reserve.Held() == 0, "no reserve held while a box shows");
                checks.Expect(CanAllocate(32 * MiB), "32 MiB to be had for the box");
            }
            checks.Expect(reserve.Held() == 40 * MiB, "the reserve taken again after the box");
            checks.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryReserve, GrowsWithTheRowsAsFarAsTheLimitLets) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const FreshChildProcesses fresh;
    EXPECT_EXIT(
        {
            ChildChecks checks;
            LimitAddressSpace(64 * MiB);
            app::MemoryReserve reserve(8 * MiB, 1024);
            checks.Expect(reserve.Held() == 8 * MiB, "the reserve for no rows");
            reserve.HoldFor(16 * 1024);
            checks.Expect(reserve.Held() == 24 * MiB, "the reserve for 16,384 rows");
            // A reserve for 1,048,576 rows (1 GiB) is not to be had: the reserve grows to what
            // can, and never shrinks below what it held.
            reserve.HoldFor(1024 * 1024);
            checks.Expect(reserve.Held() > 24 * MiB && reserve.Held() < 64 * MiB,
                          "the reserve grown to what the limit lets");
            const std::size_t most = reserve.Held();
            reserve.HoldFor(0);
            checks.Expect(reserve.Held() == most, "the reserve kept when fewer rows need less");
            checks.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvane::test
