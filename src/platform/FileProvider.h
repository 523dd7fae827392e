#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Opens the file named by `path` for reading, positioned at its first byte: 0 with
    // `file` set, or an error code of model/ErrorCodes.h.
    [[nodiscard]] virtual int Open(std::string_view path, std::unique_ptr<FileSource>& file) = 0;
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
