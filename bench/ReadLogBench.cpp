// SPDX-License-Identifier: MIT

// Reading a large boot log with ReadLog, against floors that only cut the same bytes
// into lines and copy each line's text into an arena; and what the read and its full
// view take from the system, against the size of the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "PairedRatio.h"
#include "Ratios.h"
#include "bootlog/ReadLog.h"
#include "model/EntryStore.h"
#include "platform/Clock.h"
#include "state/Context.h"
#include "views/ApplyFilters.h"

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
    ReadState read;
    // Like the floor's arena, the list has its memory before the timed reads: one read
    // first, whose memory the timed reads reuse (as pressing Start again does).
    ReadLog(read.ctx);
    for (auto _ : run) {
        ReadLog(read.ctx);
        benchmark::DoNotOptimize(read.state.LogQueue.Count());
    }
    if (read.state.LogQueue.Count() != static_cast<std::size_t>(LineCount)) {
        run.SkipWithError("the log was not read whole");
        return;
    }

    // What the entries take on the heap, references, blocks and allocator slack
    // included: one read into lists that have never held anything.
    read.state.LogQueue.Clear();
    ReadState fresh;
    const std::size_t before = HeapInUse();
    ReadLog(fresh.ctx);
    const std::size_t after = HeapInUse();
    const double perEntry =
        static_cast<double>(after - before) / static_cast<double>(fresh.state.LogQueue.Count());
    run.counters["bytes_per_entry"] = perEntry;
    static bool reported = false;  // the function runs more than once per benchmark
    if (!reported) {
        ReportMemory("readlog", perEntry);
        reported = true;
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}

// The floors' arena: line texts one after another in chunks of the size and alignment
// of the list's blocks (so as likely to get large pages), each chunk taken when the one
// before is full.
class Arena {
  public:
    static constexpr std::size_t ChunkBytes = EntryStore::BlockBytes;

    void Add(const char* text, std::size_t size) {
        if (chunks_ == 0 || used_ + size > ChunkBytes) {
            if (chunks_ == storage_.size()) {
                storage_.emplace_back(
                    static_cast<char*>(::operator new (ChunkBytes, std::align_val_t{ChunkBytes})));
            }
            ++chunks_;
            used_ = 0;
        }
        std::memcpy(storage_[chunks_ - 1].get() + used_, text, size);
        used_ += size;
    }
    // Forgets the texts but keeps the chunks.
    void Reuse() {
        chunks_ = 0;
        used_ = 0;
    }

  private:
    struct FreeChunk {
        void operator()(char* chunk) const {
            ::operator delete (chunk, std::align_val_t{ChunkBytes});
        }
    };
    std::vector<std::unique_ptr<char, FreeChunk>> storage_;
    std::size_t chunks_ = 0;
    std::size_t used_ = 0;
};

// Reads the file in pieces of 64 KiB through `buffer`, cuts the bytes at CR LF with
// memchr and copies each line's text into the arena. Returns the number of lines.
std::size_t CutIntoArena(const std::string& path, std::vector<char>& buffer, Arena& arena) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t lines = 0;
    std::size_t kept = 0;  // bytes of an unfinished line at the start of buffer
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (n <= 0) {
            break;
        }
        const char* p = buffer.data();
        const char* const end = p + kept + static_cast<std::size_t>(n);
        for (;;) {
            const char* cr = p;
            const char* lineEnd = nullptr;
            while ((cr = static_cast<const char*>(
                        std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))) != nullptr) {
                if (cr + 1 < end && cr[1] == '\n') {
                    lineEnd = cr;
                    break;
                }
                ++cr;
            }
            if (lineEnd == nullptr) {
                break;
            }
            arena.Add(p, static_cast<std::size_t>(lineEnd - p));
            ++lines;
            p = lineEnd + 2;
        }
        kept = static_cast<std::size_t>(end - p);
        std::memmove(buffer.data(), p, kept);
    }
    ::close(fd);
    return lines;
}

// The floor of the repeated read: the arena kept from the read before.
void BM_ReadLogFloor(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    std::vector<char> buffer(64 * 1024 + 256);
    Arena arena;
    std::size_t lines = CutIntoArena(log.Path(), buffer, arena);
    for (auto _ : run) {
        arena.Reuse();
        lines = CutIntoArena(log.Path(), buffer, arena);
        benchmark::ClobberMemory();
    }
    if (lines != static_cast<std::size_t>(LineCount)) {
        run.SkipWithError("the floor did not cut every line");
        return;
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * log.Size());
}

// The first read and its floor in turn, round after round, each from a new state made
// and given back untimed (PairedRatio.h): the median of the rounds' ratios is
// first_read.
void BM_FirstReadPaired(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    std::unique_ptr<ReadState> read;
    std::vector<char> buffer(64 * 1024 + 256);
    std::unique_ptr<Arena> arena;
    std::size_t lines = 0;
    bool whole = true;
    const PairedArm ours = FreshRead(read, whole);
    const PairedArm floor{[&arena] { arena = std::make_unique<Arena>(); },
                          [&] {
                              lines = CutIntoArena(log.Path(), buffer, *arena);
                              benchmark::ClobberMemory();
                          },
                          [&] {
                              whole = whole && lines == static_cast<std::size_t>(LineCount);
                              arena.reset();
                          }};
    RunPairedBenchmark(run, "first_read", ours, floor);
    if (!whole) {
        run.SkipWithError("the log was not read whole");
    }
}

BENCHMARK(BM_ReadLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLogFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstReadPaired)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Memory ----------------------------------------------------------------------

// The growth of the whole process's resident memory at its peak (from its resident size
// just before the read to its high-water mark after it) for a read of the log and its
// full view (no filter ticked), divided by the log file's size: through the main window
// shown offscreen (Start, the list rebuilt and painted), where this build has the window,
// and of the core alone (ReadLog and ApplyFilters) beside it. Each is measured in a
// process of its own that has done nothing else (so no memory freed by an earlier
// benchmark is reused), with the allocator as the program has it.
struct ProbeResult {
    std::size_t Growth = 0;
    std::size_t Lines = 0;
};

// Runs this program as the memory probe that `variable` names, on the log; false when it
// did not answer.
bool RunProbe(const char* variable, const std::string& log, ProbeResult& result) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ::setenv(variable, log.c_str(), 1);
    FILE* probe = ::popen(("'" + self + "'").c_str(), "r");
    ::unsetenv(variable);
    if (probe == nullptr) {
        return false;
    }
    unsigned long long grew = 0;
    unsigned long long read = 0;
    const bool answered = std::fscanf(probe, "%llu %llu", &grew, &read) == 2;
    ::pclose(probe);
    result = {static_cast<std::size_t>(grew), static_cast<std::size_t>(read)};
    return answered;
}

void BM_MemoryVsFile(benchmark::State& run) {
    const GeneratedLog& log = SharedLog();
    struct Probe {
        const char* variable;
        const char* ratio;
        const char* memory;
    };
    std::vector<Probe> probes = {{MemoryProbeVariable, "memory_vs_file_core", "core_per_line"}};
    if (WindowMemoryProbeAvailable) {
        probes.insert(probes.begin(),
                      {WindowMemoryProbeVariable, "memory_vs_file", "process_per_line"});
    }
    std::vector<ProbeResult> results(probes.size());
    for (auto _ : run) {
        for (std::size_t i = 0; i < probes.size(); ++i) {
            if (!RunProbe(probes[i].variable, log.Path(), results[i])) {
                run.SkipWithError("the memory probe did not answer");
                return;
            }
        }
    }
    const auto size = static_cast<double>(log.Size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (results[i].Lines != static_cast<std::size_t>(LineCount)) {
            run.SkipWithError("the probe did not read the log whole");
            return;
        }
        const auto growth = static_cast<double>(results[i].Growth);
        const double perLine = growth / static_cast<double>(results[i].Lines);
        run.counters[probes[i].memory] = perLine;
        ReportRatio(probes[i].ratio, growth / size);
        ReportMemory(probes[i].memory, perLine);
    }
    run.counters["file_bytes_per_line"] = size / static_cast<double>(LineCount);
}
BENCHMARK(BM_MemoryVsFile)->Unit(benchmark::kMillisecond)->Iterations(1);

[[maybe_unused]] const bool declared = DeclareRatio("readlog", "BM_ReadLog", "BM_ReadLogFloor");

}  // namespace

int RunMemoryProbe(const char* logPath) {
    MainState state;
    ProgramWide program;
    QuietWindow window;
    platform::SystemClock clock;
    const Context ctx{state, program, window, clock};
    program.LogFileName.Assign(logPath);
    std::error_code failed;
    state.LogFileSize = static_cast<std::int64_t>(std::filesystem::file_size(logPath, failed));
    const Resident before = ResidentMemory();
    ReadLog(ctx);
    ApplyFilters(ctx);
    const Resident after = ResidentMemory();
    std::printf("%zu %zu\n", after.Peak - before.Now, state.ViewQueue.Count());
    return 0;
}

}  // namespace quorvane::bench
