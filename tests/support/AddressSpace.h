// SPDX-License-Identifier: MIT

#pragma once

// A limit on the process's address space, for tests that run out of memory for real in
// a child process: the limit is set a given number of bytes above what the process uses
// now, and lifted again when the test wants the memory back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/FakeWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_TEST_ASAN 1
#endif
#endif

namespace quorvane::test {

// AddressSanitizer reserves far more address space than any such limit and ends the
// program when it cannot map more, so these tests have nothing to show under it.
inline constexpr bool AddressSpaceLimitUsable =
#if defined(QUORVANE_TEST_ASAN)
    false;
#else
    true;
#endif

// The bytes of address space the process has mapped now.
inline std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Lets the process map at most `headroom` bytes more than it has now.
inline void LimitAddressSpace(std::size_t headroom) {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = AddressSpaceInUse() + headroom;
    ::setrlimit(RLIMIT_AS, &limit);
}

// Takes the limit away again (up to the hard limit, which stays as it was).
inline void LiftAddressSpaceLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_AS, &limit);
}

// While it lives, a death test's child runs the test program afresh for its one test
// rather than as a copy of this process: then no memory that the tests before it freed
// is there to be taken under the child's limit.
class FreshChildProcesses {
  public:
    FreshChildProcesses() : style_(GTEST_FLAG_GET(death_test_style)) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~FreshChildProcesses() { GTEST_FLAG_SET(death_test_style, style_); }
    FreshChildProcesses(const FreshChildProcesses&) = delete;
    FreshChildProcesses& operator=(const FreshChildProcesses&) = delete;

  private:
    std::string style_;
};

// The fake window of a child under such a limit: a box gives the memory back, as the
// real window gives back the memory it holds before it shows one.
class RoomyWindow : public FakeWindow {
  public:
    StopAnswer StopBox(std::string_view message) override {
        LiftAddressSpaceLimit();
        return FakeWindow::StopBox(message);
    }
};

// What a child process found wrong, written to standard error (which a death test
// shows) when the child ends: exit code 0 when nothing was, 1 otherwise.
class ChildChecks {
  public:
    void Expect(bool holds, const std::string& what) {
        if (!holds) {
            failures_.push_back(what);
        }
    }
    [[noreturn]] void Exit() const {
        for (const std::string& failure : failures_) {
            std::fprintf(stderr, "failed: %s\n", failure.c_str());
        }
        std::fflush(stderr);
        std::_Exit(failures_.empty() ? 0 : 1);
    }

  private:
    std::vector<std::string> failures_;
};

}  // namespace quorvane::test
