// SPDX-License-Identifier: MIT

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/FileProvider.h"

namespace quorvane::diskimage {

// A file named inside a disk image: "IMAGE" is its C:\BOOTLOG.TXT, "IMAGE:PATH" the file
// PATH ("BOOTLOG.PRV", "D:\BOOTLOG.TXT", "C:/WINDOWS/FILE.TXT"; drive C: when PATH names
// none). IMAGE is an existing file recognised as a disk image by its content.
struct ImageName {
    std::string Image;      // as given, in code page 1252
    std::string ImageUtf8;  // the file to open, found as the program finds a log
    char Drive = 'C';
    std::string Path;  // on the drive, "BOOTLOG.TXT" when PATH is empty
};

// Splits `name` into its image and the file in it; false when no leading part of it is
// a disk image (then it is an ordinary file name). A name that is itself an existing
// file other than an image is never one: a log named "a:b" stays a log.
[[nodiscard]] bool ParseImageName(std::string_view name, ImageName& parsed);

// The files inside disk images, for the platform's file calls: a log is opened from an
// image as from a file on disk and read straight from the image's clusters; a log that
// moved in the image during the read (a new one written) fails the read at its end
// rather than hand over a mix of two. Images are opened read-only and never locked, so
// that an emulator may keep running on them.
class ImageFiles final : public platform::FileProvider {
  public:
    [[nodiscard]] bool Recognises(std::string_view path) override;
    [[nodiscard]] int Open(std::string_view path,
                           std::unique_ptr<platform::FileSource>& file) override;
    [[nodiscard]] int Find(std::string_view path, platform::FoundFile& found) override;
    // The image's own name and the file's path on its drive: "win95.vhd: BOOTLOG.TXT",
    // "win95.img: D:\BOOTLOG.TXT".
    std::string ShownName(std::string_view path) override;
    std::string Container(std::string_view path) override;
    std::string LastFailure() override;
};

// Installs ImageFiles for the whole program (once; later calls do nothing).
void InstallImageFiles();

// What was wrong with the image of this thread's last failed open, read or lookup
// through ImageFiles ("the file's cluster chain ends before ..."); empty after one that
// succeeded or failed only because the file was not there, and once the platform has
// asked about another name.
std::string LastImageFailure();

}  // namespace quorvane::diskimage
