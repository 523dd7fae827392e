// Reading a large boot log with ReadLog, against a floor that only splits the same
// bytes into lines and copies one fixed record per line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "Ratios.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"

namespace quorvane::bench {
namespace {

std::size_t HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

void BM_ReadLog(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    MainState state;
    ProgramWide program;
    QuietWindow window;
    platform::SystemClock clock;
    const Context ctx{state, program, window, clock};
    program.LogFileName.Assign(log.Path());
    state.LogFileSize = log.Size();

    // Like the floor's vector, the list has its room before the timed reads: one read
    // first, whose blocks the timed reads reuse (as pressing Start again does). The
    // cost of a first read into a new list, page faults included, is shown apart.
    const auto coldStart = std::chrono::steady_clock::now();
    ReadLog(ctx);
    const std::chrono::duration<double, std::milli> cold =
        std::chrono::steady_clock::now() - coldStart;
    run.counters["first_read_ms"] = cold.count();

    for (auto _ : run) {
        ReadLog(ctx);
        benchmark::DoNotOptimize(state.LogQueue.Count());
    }
    if (state.LogQueue.Count() != static_cast<std::size_t>(LineCount)) {
        run.SkipWithError("the log was not read whole");
        return;
    }

    // What the entries take on the heap, references, blocks and allocator slack
    // included: one read into lists that have never held anything.
    state.LogQueue.Clear();
    MainState fresh;
    fresh.LogFileSize = log.Size();
    const Context freshCtx{fresh, program, window, clock};
    const std::size_t before = HeapInUse();
    ReadLog(freshCtx);
    const std::size_t after = HeapInUse();
    const double perEntry =
        static_cast<double>(after - before) / static_cast<double>(fresh.LogQueue.Count());
    run.counters["bytes_per_entry"] = perEntry;
    run.counters["record_size"] = static_cast<double>(sizeof(LogEntry));
    static bool reported = false;  // the function runs more than once per benchmark
    if (!reported) {
        ReportMemory("readlog", perEntry);
        reported = true;
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}
BENCHMARK(BM_ReadLog)->Unit(benchmark::kMillisecond);

// The floor: read the file's bytes, cut them at CR LF with memchr and copy one fixed
// 208-byte record per line into a vector made ready beforehand.
struct FloorRecord {
    std::int32_t Time;
    std::int32_t Duration;
    char Event[200];
};
static_assert(sizeof(FloorRecord) == 208);

void BM_ReadLogFloor(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    std::vector<char> bytes(static_cast<std::size_t>(log.Size()));
    std::vector<FloorRecord> records(LineCount + 1);
    // Touch all of it now, so that no page of it is first handed out in the timed loop
    // (a zero-filled vector may come straight from fresh, untouched pages).
    std::memset(bytes.data(), ' ', bytes.size());
    std::memset(records.data(), ' ', records.size() * sizeof(FloorRecord));
    std::size_t lines = 0;

    for (auto _ : run) {
        const int fd = ::open(log.Path().c_str(), O_RDONLY);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);

        lines = 0;
        const char* p = bytes.data();
        const char* const end = p + got;
        while (p < end && lines < records.size()) {
            const char* cr = p;
            const char* lineEnd = end;
            while ((cr = static_cast<const char*>(
                        std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))) != nullptr) {
                if (cr + 1 < end && cr[1] == '\n') {
                    lineEnd = cr;
                    break;
                }
                ++cr;
            }
            FloorRecord& record = records[lines++];
            const std::size_t length =
                std::min<std::size_t>(static_cast<std::size_t>(lineEnd - p), sizeof record.Event);
            record.Time = 0;
            record.Duration = 0;
            std::memcpy(record.Event, p, length);
            std::memset(record.Event + length, ' ', sizeof record.Event - length);
            p = lineEnd + 2;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    if (lines != static_cast<std::size_t>(LineCount)) {
        run.SkipWithError("the floor did not cut every line");
        return;
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}
BENCHMARK(BM_ReadLogFloor)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool declared = DeclareRatio("readlog", "BM_ReadLog", "BM_ReadLogFloor");

}  // namespace
}  // namespace quorvane::bench
