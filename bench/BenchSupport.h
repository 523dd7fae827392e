// SPDX-License-Identifier: MIT

#pragma once

// What the benchmarks share: a window that does nothing, one generated boot log of
// 1,000,000 lines, and the state for reading it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "PairedRatio.h"
#include "bootlog/ReadLog.h"
#include "platform/Clock.h"
#include "state/Context.h"
#include "state/SilentWindow.h"

namespace quorvane::bench {

inline constexpr int LineCount = 1'000'000;

// Names that occur in boot logs, for the generated lines.
inline constexpr const char* DriverFiles[] = {
    "C:\\WINDOWS\\HIMEM.SYS",
    "C:\\WINDOWS\\IFSHLP.SYS",
    "C:\\WINDOWS\\SETVER.EXE",
    "C:\\WINDOWS\\COMMAND\\DRVSPACE.BIN",
    "C:\\WINDOWS\\SYSTEM\\VMM32\\IOS.VXD",
    "C:\\WINDOWS\\SYSTEM\\IOSUBSYS\\ESDI_506.PDR",
};
inline constexpr const char* VxdNames[] = {"VMM",    "VDD",      "VFLATD",  "VSHARE",
                                           "VWIN32", "VFBACKUP", "VCOMM",   "COMBUFF",
                                           "IFSMgr", "IOS",      "SPOOLER", "VFAT"};

// A window that does nothing, so that the routines' own cost alone is measured. The
// save dialog answers with SavePath when one is set.
//
// With KeepsTimer it keeps its timer as the main window does, and a progress point waits
// for the timer's next tick and for nothing else: the wait that the read's rules give
// the window at each progress point, without any of the window's own work.
class QuietWindow final : public SilentWindow {
  public:
    std::string SavePath;
    bool KeepsTimer = false;

    std::optional<std::string> AskSaveFileName(const FileDialogRequest&) override {
        if (SavePath.empty()) {
            return std::nullopt;
        }
        return SavePath;
    }
    void SetTimerPeriod(int hundredths) override {
        period_ = std::chrono::milliseconds(10 * hundredths);
        started_ = std::chrono::steady_clock::now();
    }
    void HandleEventsUntilTimer(const std::function<bool()>&) override {
        if (!KeepsTimer) {
            return;
        }
        // Without a running timer the main window waits one hundredth all the same.
        if (period_.count() <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        // The ticks fall a whole number of periods after the timer was set.
        const auto ticks = (std::chrono::steady_clock::now() - started_) / period_ + 1;
        std::this_thread::sleep_until(started_ + ticks * period_);
    }

  private:
    std::chrono::milliseconds period_{0};
    std::chrono::steady_clock::time_point started_;
};

// A generated boot log of about 60 MB: mostly timed lines of the usual kinds, some
// untimed ones, written once to a temporary folder and removed at exit.
class GeneratedLog {
  public:
    GeneratedLog() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvane-bench-log-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "bootlog.txt").string();

        std::string text;
        text.reserve(64u * LineCount);
        std::uint32_t ticks = 0x0006A2F1;
        char line[160];
        for (int i = 0; i < LineCount; ++i) {
            ticks += 1 + static_cast<std::uint32_t>(i % 7 == 0 ? 9 : i % 3);
            const char* driver = DriverFiles[i % 6];
            const char* vxd = VxdNames[(i / 3) % 12];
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

// The log, generated the first time a benchmark asks for it (so with today's date).
inline const GeneratedLog& SharedLog() {
    static const GeneratedLog log;
    return log;
}

// The main window's state with everything ReadLog needs to read the shared log.
struct ReadState {
    MainState state;
    ProgramWide program;
    QuietWindow window;
    platform::SystemClock clock;
    Context ctx{state, program, window, clock};

    ReadState() {
        program.LogFileName.Assign(SharedLog().Path());
        state.LogFileSize = SharedLog().Size();
    }
};

// A paired run's side that is ReadLog of the shared log into a new state, made in
// `read` and given back untimed; `whole` becomes false if a read leaves out lines.
inline PairedArm FreshRead(std::unique_ptr<ReadState>& read, bool& whole) {
    return {[&read] { read = std::make_unique<ReadState>(); }, [&read] { ReadLog(read->ctx); },
            [&read, &whole] {
                whole =
                    whole && read->state.LogQueue.Count() == static_cast<std::size_t>(LineCount);
                read.reset();
            }};
}

// The pieces the exports' floors write in: as a copy of a file is written.
inline constexpr std::size_t FloorPiece = std::size_t{1} << 20;

// Writes `bytes` to the open descriptor `fd` in pieces of FloorPiece; false when a write
// fails or stops short.
inline bool WritePieces(int fd, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += FloorPiece) {
        const std::size_t piece = std::min(FloorPiece, bytes.size() - at);
        if (::write(fd, bytes.data() + at, piece) != static_cast<ssize_t>(piece)) {
            return false;
        }
    }
    return true;
}

// The floor of an export to `path`: the file created afresh and `bytes` written to it in
// pieces of FloorPiece. False when that fails.
inline bool WriteInPieces(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WritePieces(fd, bytes);
    return ::close(fd) == 0 && written;
}

}  // namespace quorvane::bench
