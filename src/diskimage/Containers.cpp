// SPDX-License-Identifier: MIT

#include "diskimage/Containers.h"

#include <libqcow.h>
#include <libvhdi.h>
// libvmdk.h also declares its calls on libbfio's handles where it thinks libbfio is at
// hand; none of them is used here, and Debian's libvmdk-dev does not bring libbfio's
// headers along.
#include <libvmdk/features.h>
#undef LIBVMDK_HAVE_BFIO
#include <libvmdk.h>

#include <cstdint>
#include <string_view>

#include "diskimage/VdiImage.h"

namespace quorvane::diskimage {

namespace {

// The libraries of one family share the shape of their calls: a handle made, opened
// for reading, asked for its size and read at offsets, closed and freed, each call
// giving an error record that the caller frees. One reader for all three, with each
// library's calls in a table; every error record is given back at once.
template <typename Handle, typename Error>
struct Calls {
    std::string_view name;
    // For this and the calls below that return int, Open counts a result of 1 as success and
    // anything else as failure.
    int (*initialize)(Handle**, Error**);
    int (*open)(Handle*, const char*, int, Error**);
    // Each library defines its own flag for read access, so the value travels with the table and
    // is passed to `open` unchanged.
    int readAccess;
    int (*close)(Handle*, Error**);
    int (*release)(Handle**, Error**);
    int (*mediaSize)(Handle*, size64_t*, Error**);
    ssize_t (*read)(Handle*, void*, std::size_t, off64_t, Error**);
    void (*freeError)(Error**);
    // After the open: what keeps the disk from being read, or empty.
    std::string (*check)(Handle*);
};

// Owns one library handle from Open until destruction. The table supplies whatever differs between
// the libraries, so the order of calls and the cleanup are written once, here.
template <typename Handle, typename Error>
class LibraryContainer final : public Container {
  public:
    using Table = Calls<Handle, Error>;

    explicit LibraryContainer(const Table& calls) : calls_(calls) {}
    ~LibraryContainer() override {
        // Close comes before release, and only for a handle whose open succeeded. A handle that
        // was made but failed to open is just released. The null error argument asks for no error
        // record, so there is none to free.
        if (opened_) {
            calls_.close(handle_, nullptr);
        }
        if (handle_ != nullptr) {
            calls_.release(&handle_, nullptr);
        }
    }
    // A copy would hold the same handle, and both destructors would release it.
    LibraryContainer(const LibraryContainer&) = delete;
    LibraryContainer& operator=(const LibraryContainer&) = delete;

    // Makes the handle, opens it, runs the format's check and then takes the size. A failure at
    // any step returns false with `message` set and leaves the handle as it is, for the destructor
    // to clean up according to `opened_`.
    bool Open(const std::string& utf8Path, std::string& message) {
        Error* error = nullptr;
        // Frees the pending error record, if there is one, and builds the message. The library's
        // own error text is not passed on.
        const auto fail = [&](std::string_view what) {
            Forget(error);
            message = "the " + std::string(calls_.name) + " image " + std::string(what);
            return false;
        };
        if (calls_.initialize(&handle_, &error) != 1) {
            return fail("cannot be read");
        }
        if (calls_.open(handle_, utf8Path.c_str(), calls_.readAccess, &error) != 1) {
            return fail("is damaged or cut short");
        }
        // Set before the check and the size query, so that a failure in either still gets the
        // handle closed.
        opened_ = true;
        if (calls_.check != nullptr) {
            // `problem` lives until the end of the if statement, so the view handed to `fail`
            // stays valid while the message is built.
            if (const std::string problem = calls_.check(handle_); !problem.empty()) {
                return fail(problem);
            }
        }
        size64_t size = 0;
        // The size is looked at only after the call succeeded. The upper bound keeps the cast
        // below from turning negative and leaves room for adding to offsets within the disk.
        if (calls_.mediaSize(handle_, &size, &error) != 1 ||
            size > static_cast<size64_t>(INT64_MAX / 2)) {
            return fail("gives no size for its disk");
        }
        size_ = static_cast<std::int64_t>(size);
        return true;
    }

    std::int64_t DiskSize() const override { return size_; }

    // Returns the library's own count, which is negative on failure. The error record is freed and
    // its details dropped. The library takes the offset last, whereas this method takes it first.
    std::int64_t Read(std::int64_t offset, char* buffer, std::size_t size) override {
        Error* error = nullptr;
        const ssize_t n = calls_.read(handle_, buffer, size, offset, &error);
        Forget(error);
        return n;
    }

  private:
    // The null test matters because `fail` also runs when no library call failed, as after a check
    // that found a problem or a size that is too large.
    void Forget(Error*& error) const {
        if (error != nullptr) {
            calls_.freeError(&error);
        }
    }

    // Only a reference is kept, so the table must outlive the container. The tables below are
    // constants at namespace scope.
    const Table& calls_;
    Handle* handle_ = nullptr;
    bool opened_ = false;
    std::int64_t size_ = 0;
};

std::string CheckQcow(libqcow_file_t* file) {
    std::uint32_t method = 0;
    libqcow_error_t* error = nullptr;
    const bool known = libqcow_file_get_encryption_method(file, &method, &error) == 1;
    if (error != nullptr) {
        libqcow_error_free(&error);
    }
    // Only an image known to be unencrypted passes: a failed query gives the same answer as
    // encryption.
    return known && method == LIBQCOW_ENCRYPTION_METHOD_NONE ? std::string() : "is encrypted";
}

std::string CheckVhd(libvhdi_file_t* file) {
    std::uint32_t type = 0;
    libvhdi_error_t* error = nullptr;
    const bool known = libvhdi_file_get_disk_type(file, &type, &error) == 1;
    if (error != nullptr) {
        libvhdi_error_free(&error);
    }
    // A differential image needs its parent for the blocks it does not hold. Only a type that was
    // read and is differential is refused; a failed query lets the image through.
    return known && type == LIBVHDI_DISK_TYPE_DIFFERENTIAL
               ? "holds only the changes to another image"
               : std::string();
}

// A VMDK's descriptor may name its data in files of their own, opened beside it.
std::string CheckVmdk(libvmdk_handle_t* handle) {
    libvmdk_error_t* error = nullptr;
    // More than a test: this call opens the extent files on the handle, and later reads take their
    // data from them.
    const bool opened = libvmdk_handle_open_extent_data_files(handle, &error) == 1;
    if (error != nullptr) {
        libvmdk_error_free(&error);
    }
    return opened ? std::string() : "names data files that cannot be read";
}

// The initializers go by position and must follow the member order of Calls. `initialize` and
// `release` have the same type, so swapping them would still compile.
const Calls<libqcow_file_t, libqcow_error_t> Qcow{"QCOW2",
                                                  libqcow_file_initialize,
                                                  libqcow_file_open,
                                                  LIBQCOW_OPEN_READ,
                                                  libqcow_file_close,
                                                  libqcow_file_free,
                                                  libqcow_file_get_media_size,
                                                  libqcow_file_read_buffer_at_offset,
                                                  libqcow_error_free,
                                                  CheckQcow};

const Calls<libvhdi_file_t, libvhdi_error_t> Vhd{"VHD",
                                                 libvhdi_file_initialize,
                                                 libvhdi_file_open,
                                                 LIBVHDI_OPEN_READ,
                                                 libvhdi_file_close,
                                                 libvhdi_file_free,
                                                 libvhdi_file_get_media_size,
                                                 libvhdi_file_read_buffer_at_offset,
                                                 libvhdi_error_free,
                                                 CheckVhd};

const Calls<libvmdk_handle_t, libvmdk_error_t> Vmdk{"VMDK",
                                                    libvmdk_handle_initialize,
                                                    libvmdk_handle_open,
                                                    LIBVMDK_OPEN_READ,
                                                    libvmdk_handle_close,
                                                    libvmdk_handle_free,
                                                    libvmdk_handle_get_media_size,
                                                    libvmdk_handle_read_buffer_at_offset,
                                                    libvmdk_error_free,
                                                    CheckVmdk};

// Handle and Error are deduced from the table, which picks the matching reader. When Open fails,
// the container is destroyed on return, which closes and releases whatever had been reached, and
// the caller gets null with `message` filled in.
template <typename Handle, typename Error>
std::unique_ptr<Container> OpenWith(const Calls<Handle, Error>& calls, const std::string& path,
                                    std::string& message) {
    auto container = std::make_unique<LibraryContainer<Handle, Error>>(calls);
    if (!container->Open(path, message)) {
        return nullptr;
    }
    return container;
}

// Fits VdiImage to the Container interface by forwarding each call. It holds no handle, so it
// needs no destructor of its own.
class VdiContainer final : public Container {
  public:
    bool Open(const std::string& utf8Path, std::string& message) {
        return vdi_.Open(utf8Path, message);
    }
    std::int64_t DiskSize() const override { return vdi_.DiskSize(); }
    std::int64_t Read(std::int64_t offset, char* buffer, std::size_t size) override {
        return vdi_.Read(offset, buffer, size);
    }

  private:
    VdiImage vdi_;
};

}  // namespace

// Returns an opened container that the caller owns, or null when the format is not a container or
// the image cannot be opened.
std::unique_ptr<Container> OpenContainer(ImageFormat format, const std::string& utf8Path,
                                         std::string& message) {
    switch (format) {
        case ImageFormat::Qcow2:
            return OpenWith(Qcow, utf8Path, message);
        case ImageFormat::Vhd:
            return OpenWith(Vhd, utf8Path, message);
        case ImageFormat::Vmdk:
            return OpenWith(Vmdk, utf8Path, message);
        case ImageFormat::Vdi: {
            auto vdi = std::make_unique<VdiContainer>();
            if (!vdi->Open(utf8Path, message)) {
                return nullptr;
            }
            return vdi;
        }
        // These formats have no reader here; they leave the switch for the message and null result
        // below.
        case ImageFormat::Raw:
        case ImageFormat::Unknown:
            break;
    }
    message = "not a container format";
    return nullptr;
}

}  // namespace quorvane::diskimage
