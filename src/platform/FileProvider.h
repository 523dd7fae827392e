// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
    // How a window names the file of `path` ("win95.vhd: BOOTLOG.TXT").
    virtual std::string ShownName(std::string_view path) = 0;
    // The name of the file `path` lies in, as given ("C:\VMS\win95.vhd"): with
    // ":NAME" behind it, it names another file there.
    virtual std::string Container(std::string_view path) = 0;
    // What was wrong with the container in this thread's last failed Open or Find, in a
    // sentence; empty when the file was only missing.
    virtual std::string LastFailure() = 0;
};

// Installs `provider` (nullptr removes it). It must outlive its installation. Meant to be
// called once at start, before any file is opened.
void SetFileProvider(FileProvider* provider);
// The installed provider, or nullptr.
FileProvider* InstalledFileProvider();

// What the installed provider says of `path`; empty when there is none or `path` is not
// one of its names (an ordinary file).
std::string ProvidedShownName(std::string_view path);
std::string ProvidedContainer(std::string_view path);
// The provider's LastFailure, empty without a provider.
std::string ProvidedFileFailure();

}  // namespace quorvane::platform
