// SPDX-License-Identifier: MIT

#include "diskimage/ImageBytes.h"

#include <unistd.h>

#include <cerrno>

namespace quorvane::diskimage {

// Leaves the descriptor's own file position alone; after false, the buffer may already hold some
// of the bytes.
bool ReadFully(int fd, std::int64_t offset, void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // A short read carries on where it stopped: after 200 of 512 bytes, 312 remain.
        out += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace quorvane::diskimage
