#include "platform/FileProvider.h"

#include <atomic>

namespace quorvane::platform {

namespace {

std::atomic<FileProvider*> installed{nullptr};

}  // namespace

void SetFileProvider(FileProvider* provider) {
    installed.store(provider, std::memory_order_release);
}

FileProvider* InstalledFileProvider() {
    return installed.load(std::memory_order_acquire);
}

}  // namespace quorvane::platform
