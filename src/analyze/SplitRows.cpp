// SPDX-License-Identifier: MIT

#include "analyze/SplitRows.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvane::analyze {

// Shares a pass over numbered rows among a few threads and waits for all of them. The thread count
// is settled first, from the size of the log and the processors, and SplitRows then cuts the rows
// into that many ranges. Each part keeps its exception in a slot of its own, so the parts need no
// lock between them.
std::size_t PassThreads(std::size_t entries) {
    if (entries < FewestEntriesToSplit) {
        return 1;
    }
    const std::size_t processors = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors, 1, MostPassThreads);
}

std::size_t ThreadsFor(std::size_t threads, std::size_t entries) {
    return threads == AnyThreads ? PassThreads(entries) : threads;
}

std::size_t SplitRows(std::size_t count, std::size_t parts, const PassOverRows& pass) {
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<std::exception_ptr> errors(parts);
    const auto passPart = [&](std::size_t part) {
        // One part's end is the next part's first, so no row is missed or read twice: 10 rows in 3
        // parts give [1, 4), [4, 7) and [7, 11). With no rows, the one part gets the empty range
        // [1, 1).
        const auto first = static_cast<std::int64_t>(count * part / parts) + 1;
        const auto end = static_cast<std::int64_t>(count * (part + 1) / parts) + 1;
        try {
            pass(part, first, end);
        } catch (...) {
            // An exception that left a thread's function would end the program through
            // std::terminate.
            errors[part] = std::current_exception();
        }
    };

    std::vector<std::thread> threads;
    std::vector<std::size_t> here;  // parts left to the calling thread
    // Reserved before any thread starts: a vector that failed to grow later would throw past
    // threads not yet joined, and destroying those ends the program.
    threads.reserve(parts);
    here.reserve(parts);
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(passPart, part);
        } catch (const std::system_error&) {
            here.push_back(part);  // no thread to be had: this one goes through it
        }
    }
    passPart(0);
    for (const std::size_t part : here) {
        passPart(part);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    return parts;
}

}  // namespace quorvane::analyze
