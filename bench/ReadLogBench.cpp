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

#include "Ratios.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"

namespace quorvane::bench {
namespace {

constexpr int LineCount = 1'000'000;

// A window that does nothing: the reader's cost alone is measured.
class QuietWindow final : public Window {
  public:
    void SetCaption(std::string_view) override {}
    void SetStatusText(std::string_view) override {}
    void SetTimerPeriod(int) override {}
    void HandleEventsUntilTimer(const std::function<bool()>&) override {}
    void Redraw() override {}
    void SetProgramCursor(ProgramCursor) override {}
    void Beep() override {}
    void NoticeBox(std::string_view, std::string_view) override {}
    StopAnswer StopBox(std::string_view) override { return StopAnswer::Ignore; }
    [[noreturn]] void EndProgramNow() override { std::abort(); }
    void ViewQueueChanged() override {}
    void SelectRow(RowNumber) override {}
    RowNumber SelectedRow() const override { return RowNumber(); }
    void SwitchOffListToolTip() override {}
    std::optional<std::string> AskOpenFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
};

// A generated boot log of about 60 MB: mostly timed lines of the usual kinds, some
// untimed ones, written once to a temporary folder and removed at exit.
class GeneratedLog {
  public:
    GeneratedLog() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvane-bench-readlog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bootlog.txt").string();

        static const char* const drivers[] = {
            "C:\\WINDOWS\\HIMEM.SYS",
            "C:\\WINDOWS\\IFSHLP.SYS",
            "C:\\WINDOWS\\SETVER.EXE",
            "C:\\WINDOWS\\COMMAND\\DRVSPACE.BIN",
            "C:\\WINDOWS\\SYSTEM\\VMM32\\IOS.VXD",
            "C:\\WINDOWS\\SYSTEM\\IOSUBSYS\\ESDI_506.PDR",
        };
        static const char* const vxds[] = {"VMM",    "VDD",      "VFLATD",  "VSHARE",
                                           "VWIN32", "VFBACKUP", "VCOMM",   "COMBUFF",
                                           "IFSMgr", "IOS",      "SPOOLER", "VFAT"};
        std::string text;
        text.reserve(64u * LineCount);
        std::uint32_t ticks = 0x0006A2F1;
        char line[160];
        for (int i = 0; i < LineCount; ++i) {
            ticks += 1 + static_cast<std::uint32_t>(i % 7 == 0 ? 9 : i % 3);
            const char* driver = drivers[i % 6];
            const char* vxd = vxds[(i / 3) % 12];
            int n = 0;
            switch (i % 10) {
                case 0:
                    n = std::snprintf(line, sizeof line, "[%08X] Loading Device = %s\r\n", ticks,
                                      driver);
                    break;
                case 1:
                    n = std::snprintf(line, sizeof line, "[%08X] LoadSuccess    = %s\r\n", ticks,
                                      driver);
                    break;
                case 2:
                    n = std::snprintf(line, sizeof line, "[%08X] Loading Vxd = %s\r\n", ticks, vxd);
                    break;
                case 3:
                    n = std::snprintf(line, sizeof line, "[%08X] LoadSuccess = %s\r\n", ticks, vxd);
                    break;
                case 4:
                    n = std::snprintf(line, sizeof line, "[%08X] SYSCRITINITSUCCESS = %s\r\n",
                                      ticks, vxd);
                    break;
                case 5:
                    n = std::snprintf(line, sizeof line, "[%08X] Dynamic load device  %s.vxd\r\n",
                                      ticks, vxd);
                    break;
                case 6:
                    n = std::snprintf(line, sizeof line,
                                      "[%08X] LoadFail = %s Failure code is 0002\r\n", ticks,
                                      driver);
                    break;
                case 7:
                    n = std::snprintf(line, sizeof line, "Loading Device = %s\r\n", driver);
                    break;
                case 8:
                    n = std::snprintf(line, sizeof line, "[%08X] DEVICEINITSUCCESS = %s\r\n", ticks,
                                      vxd);
                    break;
                default:
                    n = std::snprintf(line, sizeof line, "Terminate = Reset Display\r\n");
                    break;
            }
            text.append(line, static_cast<std::size_t>(n));
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        size_ = static_cast<std::int64_t>(text.size());
    }
    ~GeneratedLog() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& Path() const { return path_; }
    std::int64_t Size() const { return size_; }

  private:
    std::filesystem::path folder_;
    std::string path_;
    std::int64_t size_ = 0;
};

const GeneratedLog& Log() {
    static const GeneratedLog log;
    return log;
}

std::size_t HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

void BM_ReadLog(benchmark::State& run) {
    const GeneratedLog& log = Log();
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
    const GeneratedLog& log = Log();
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
