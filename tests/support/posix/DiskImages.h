// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace quorvane::test {

// Runs `command` in the shell (with mtools' geometry checks off, as for images that are
// no real floppies); throws with its output when it fails.
inline void Shell(const TempDir& dir, const std::string& command) {
    const std::string log = dir.File("shell.log");
    const std::string line =
        "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 sh -ec '" + command + "' >" + log + " 2>&1";
    if (std::system(line.c_str()) != 0) {
        throw std::runtime_error(command + " failed:\n" + TempDir::Read(log));
    }
}

// Disk images made as a virtual machine's disk is: an empty disk of `mebibytes`,
// partitioned by sfdisk with `layout` (its script; empty for none), FAT file systems made
// by mkfs.fat, files copied in by mcopy and given attributes by mattrib, and the result
// converted to another format by qemu-img.
class DiskImageMaker {
  public:
    DiskImageMaker(const TempDir& dir, std::string name, int mebibytes, const std::string& layout)
        : dir_(dir), path_(dir.File(name)) {
        Shell(dir_, "truncate -s " + std::to_string(mebibytes) + "M " + path_);
        if (!layout.empty()) {
            dir_.Write("layout.sfdisk", layout);
            Shell(dir_, "sfdisk -q " + path_ + " <" + dir_.File("layout.sfdisk"));
        }
    }

    const std::string& Path() const { return path_; }

    // Makes a FAT file system of `sectors` sectors at sector `start` (mkfs.fat options
    // such as "-F 16" in `options`) and returns the mtools name of that drive.
    std::string Format(std::int64_t start, std::int64_t sectors, const std::string& options) {
        Shell(dir_, "mkfs.fat " + options + " --offset " + std::to_string(start) + " " + path_ +
                        " " + std::to_string(sectors / 2));
        return Drive(start);
    }

    // The mtools name of the drive at sector `start`.
    std::string Drive(std::int64_t start) const {
        return path_ + "@@" + std::to_string(start * 512);
    }

    // Copies the local file `source` onto `drive` as `name`, keeping its time, and sets
    // `attributes` ("+h +s") on it.
    void Copy(const std::string& drive, const std::string& source, const std::string& name,
              const std::string& attributes = "") {
        Shell(dir_, "mcopy -m -o -i " + drive + " " + source + " \"::" + name + "\"");
        if (!attributes.empty()) {
            Shell(dir_, "mattrib -i " + drive + " " + attributes + " \"::" + name + "\"");
        }
    }

    void Remove(const std::string& drive, const std::string& name) {
        Shell(dir_, "mdel -i " + drive + " \"::" + name + "\"");
    }

    // The image converted by qemu-img to `format` ("vpc", "vmdk", "qcow2", "vdi") with
    // its `options` ("subformat=fixed"), as the file `name`.
    std::string Convert(const std::string& format, const std::string& options,
                        const std::string& name) const {
        const std::string out = dir_.File(name);
        Shell(dir_, "qemu-img convert -f raw -O " + format +
                        (options.empty() ? "" : " -o " + options) + " " + path_ + " " + out);
        return out;
    }

  private:
    const TempDir& dir_;
    std::string path_;
};

// Overwrites bytes of a file in place.
inline void Patch(const std::string& path, std::int64_t offset, std::string_view bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot patch " + path);
    }
}

}  // namespace quorvane::test
