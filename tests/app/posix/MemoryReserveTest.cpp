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

// Whether `bytes` can be had now; given back at once. The block goes through a volatile
// pointer, since a compiler may otherwise drop an allocation nobody uses and take it as
// granted (clang does).
bool CanAllocate(std::size_t bytes) {
    void* volatile block = std::malloc(bytes);
    const bool got = block != nullptr;
    std::free(block);
    return got;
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
            app::MemoryReserve reserve(40 * MiB);
            checks.Expect(reserve.Held() == 40 * MiB, "the reserve held");
            checks.Expect(!CanAllocate(32 * MiB), "32 MiB refused while the reserve is held");
            {
                const app::ReserveReleased released(reserve);
                checks.Expect(reserve.Held() == 0, "no reserve held while a box shows");
                checks.Expect(CanAllocate(32 * MiB), "32 MiB to be had for the box");
            }
            checks.Expect(reserve.Held() == 40 * MiB, "the reserve taken again after the box");
            checks.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryReserve, TakenAgainAsFarAsTheLimitLetsAndWhollyOnceMemoryIsBack) {
    if (!AddressSpaceLimitUsable) {
        GTEST_SKIP() << "the address space limit does not work under AddressSanitizer";
    }
    const FreshChildProcesses fresh;
    EXPECT_EXIT(
        {
            ChildChecks checks;
            LimitAddressSpace(64 * MiB);
            app::MemoryReserve reserve(40 * MiB);
            void* volatile taken = nullptr;
            {
                // While the reserve is given back, the rest of the program takes 32 MiB.
                const app::ReserveReleased released(reserve);
                taken = std::malloc(32 * MiB);
                checks.Expect(taken != nullptr, "32 MiB taken while the reserve is given back");
            }
            checks.Expect(reserve.Held() > 0 && reserve.Held() < 40 * MiB,
                          "the reserve taken again as far as the limit lets");
            const std::size_t part = reserve.Held();
            reserve.Hold();
            checks.Expect(reserve.Held() == part, "the part kept while no more can be had");
            // Once memory is back, the next release gives the whole reserve to the box
            // and takes it whole again afterwards.
            std::free(taken);
            { const app::ReserveReleased released(reserve); }
            checks.Expect(reserve.Held() == 40 * MiB, "the whole reserve once memory is back");
            checks.Exit();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quorvane::test
