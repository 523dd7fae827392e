// SPDX-License-Identifier: MIT

#include "platform/FileProvider.h"

#include <atomic>

namespace quorvane::platform {

namespace {

// Holds one process-wide, unowned provider pointer and puts questions about names and failures to
// it, answering with an empty string when none is installed.
std::atomic<FileProvider*> installed{nullptr};

}  // namespace

void SetFileProvider(FileProvider* provider) {
    // Pairs with the acquire load in InstalledFileProvider: a thread that sees the pointer also
    // sees the provider fully built.
    installed.store(provider, std::memory_order_release);
}

FileProvider* InstalledFileProvider() {
    return installed.load(std::memory_order_acquire);
}

std::string ProvidedShownName(std::string_view path) {
    // Loaded once, so the null check and both calls use the same provider even if another is
    // installed meanwhile.
    FileProvider* provider = InstalledFileProvider();
    return provider != nullptr && provider->Recognises(path) ? provider->ShownName(path)
                                                             : std::string();
}

std::string ProvidedContainer(std::string_view path) {
    FileProvider* provider = InstalledFileProvider();
    return provider != nullptr && provider->Recognises(path) ? provider->Container(path)
                                                             : std::string();
}

std::string ProvidedFileFailure() {
    FileProvider* provider = InstalledFileProvider();
    return provider != nullptr ? provider->LastFailure() : std::string();
}

}  // namespace quorvane::platform
