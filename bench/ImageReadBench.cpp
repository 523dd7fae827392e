// SPDX-License-Identifier: MIT

// Reading the large boot log from a raw disk image, against reading the same file from
// disk: both are the whole ReadLog, so the ratio is what going through the image costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "PairedRatio.h"
#include "bootlog/ReadLog.h"
#include "diskimage/ImageFiles.h"
#include "platform/FileProvider.h"

namespace quorvane::bench {
namespace {

// A raw disk with one FAT32 partition holding the shared log as BOOTLOG.TXT, made with
// the tools a user has; empty when they fail.
std::string MakeImage() {
    const GeneratedLog& log = SharedLog();
    const std::string image = std::filesystem::path(log.Path()).parent_path() / "win95.img";
    const std::int64_t sectors = log.Size() / 512 * 2 + 600000;
    const std::string script =
        "set -e; truncate -s " + std::to_string((sectors + 4096) * 512) + " " + image +
        "; printf 'label: dos\\nstart=2048, size=" + std::to_string(sectors) +
        ", type=c\\n' | sfdisk -q " + image + "; mkfs.fat -F 32 -s 8 --offset 2048 " + image + " " +
        std::to_string(sectors / 2) + " >/dev/null; MTOOLS_SKIP_CHECK=1 mcopy -i " + image +
        "@@1M " + log.Path() + " ::BOOTLOG.TXT";
    const std::string command = "sh -c \"" + script + "\" >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? image : std::string();
}

void BM_ImageReadPaired(benchmark::State& run) {
    const std::string image = MakeImage();
    if (image.empty()) {
        run.SkipWithError("the image could not be made (sfdisk, mkfs.fat, mcopy)");
        return;
    }
    // The provider only for this benchmark, so that the others open files as before.
    diskimage::InstallImageFiles();
    std::unique_ptr<ReadState> fromImage;
    std::unique_ptr<ReadState> fromDisk;
    bool whole = true;
    const auto release = [&whole](std::unique_ptr<ReadState>& read) {
        whole = whole && read->state.LogQueue.Count() == static_cast<std::size_t>(LineCount);
        read.reset();
    };
    const PairedArm ours{[&] {
                             fromImage = std::make_unique<ReadState>();
                             fromImage->program.LogFileName.Assign(image);
                         },
                         [&] { ReadLog(fromImage->ctx); }, [&] { release(fromImage); }};
    const PairedArm floor{[&] { fromDisk = std::make_unique<ReadState>(); },
                          [&] { ReadLog(fromDisk->ctx); }, [&] { release(fromDisk); }};
    RunPairedBenchmark(run, "image_read", ours, floor);
    platform::SetFileProvider(nullptr);
    std::filesystem::remove(image);
    if (!whole) {
        run.SkipWithError("the log was not read whole");
    }
}

BENCHMARK(BM_ImageReadPaired)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quorvane::bench
