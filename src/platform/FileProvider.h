#pragma once

#include <cstdint>
#include <string_view>

#include "platform/FileSystem.h"

namespace quorvane::platform {

// Files that are not the system's own but come from a library above this one, such as
// a file inside a disk image. While a provider is installed, OpenFile (to read),
// ExistingFileFound and FindFiles ask it first whether a name is one of its own; a name
// it does not recognise goes the system's way unchanged. The POSIX side consults it; the
// Windows build has no provider.
class FileProvider {
  public:
    virtual ~FileProvider() = default;

    // True when `path` names one of its files (that file may still turn out missing).
    [[nodiscard]] virtual bool Recognises(std::string_view path) = 0;
    // Opens the file named by `path` for reading: 0 with `handle` set to a descriptor of
    // the system, read-only, positioned at the first byte and holding exactly the file's
    // bytes; or an error code of model/ErrorCodes.h.
    [[nodiscard]] virtual int Open(std::string_view path, std::intptr_t& handle) = 0;
    // Describes the file named by `path` as FindFiles would a file on disk; 0 or an
    // error code.
    [[nodiscard]] virtual int Find(std::string_view path, FoundFile& found) = 0;
};

// Installs `provider` (nullptr removes it). It must outlive its installation. Meant to be
// called once at start, before any file is opened.
void SetFileProvider(FileProvider* provider);
// The installed provider, or nullptr.
FileProvider* InstalledFileProvider();

}  // namespace quorvane::platform
