// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "diskimage/ImageFormat.h"

namespace quorvane::diskimage {

// The disk inside an image file of a container format (VHD, VMDK, QCOW2, VDI), read
// by libvhdi, libvmdk, libqcow or VdiImage, for The Sleuth Kit to take as an external
// image.
class Container {
  public:
    virtual ~Container() = default;
    // The disk's size in bytes.
    virtual std::int64_t DiskSize() const = 0;
    // Reads `size` bytes of the disk at `offset`: the bytes read, or -1.
    virtual std::int64_t Read(std::int64_t offset, char* buffer, std::size_t size) = 0;
};

// Opens the disk of the image at `utf8Path` in `format` (a container format); null with
// `message` saying why it cannot be read (damaged, encrypted, only the changes to a
// parent image).
std::unique_ptr<Container> OpenContainer(ImageFormat format, const std::string& utf8Path,
                                         std::string& message);

}  // namespace quorvane::diskimage
