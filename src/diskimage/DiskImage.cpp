// SPDX-License-Identifier: MIT

#include "diskimage/DiskImage.h"

#include <fcntl.h>
#include <tsk/libtsk.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "diskimage/Containers.h"
#include "diskimage/ImageBytes.h"
#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"

namespace quorvane::diskimage {

namespace {

// Finds the FAT drives in a disk image and reads files from them without mounting anything. Open
// gets the image from The Sleuth Kit, directly for a raw file or through a Container wrapped as an
// external image, and fills the drive list that the other methods index by letter. Resolve walks a
// path by parsing one directory after another, and OpenFile turns the found file's clusters into
// extents of image offsets, from which ReadAt reads. A DiskFile borrows the DiskImageParts, which
// the next Open replaces, so it must not be used after that.
constexpr unsigned SectorSize = 512;
// A FAT directory holds at most 65536 entries of 32 bytes.
constexpr std::int64_t MaxDirectoryBytes = std::int64_t{65536} * 32;
constexpr std::size_t ChunkLength = std::size_t{64} * 1024;
constexpr std::uint8_t AttrDirectory = 0x10;

// Takes the pending Sleuth Kit error into the message and clears it, so that a later failure does
// not carry this one's detail.
std::string TskMessage(std::string_view what) {
    std::string message(what);
    const char* detail = tsk_error_get();
    if (detail != nullptr && *detail != '\0') {
        message += " (";
        message += detail;
        message += ')';
    }
    tsk_error_reset();
    return message;
}

// A container's disk is handed to The Sleuth Kit as an external image: this block, whose
// first member is the one The Sleuth Kit sees, with the container behind it. The Sleuth
// Kit frees it through ExternalClose.
struct ExternalImage {
    // Must stay first: ExternalRead and ExternalClose cast the TSK_IMG_INFO pointer back to the
    // whole block, which works while both share an address.
    TSK_IMG_INFO info;
    Container* container;
};

ssize_t ExternalRead(TSK_IMG_INFO* image, TSK_OFF_T offset, char* buffer, std::size_t size) {
    return static_cast<ssize_t>(
        reinterpret_cast<ExternalImage*>(image)->container->Read(offset, buffer, size));
}

void ExternalClose(TSK_IMG_INFO* image) {
    auto* external = reinterpret_cast<ExternalImage*>(image);
    delete external->container;
    std::free(external);
}

void ExternalStat(TSK_IMG_INFO* /*image*/, FILE* /*out*/) {}

// The unique_ptr owns the container until the block exists, then the block owns it; once The
// Sleuth Kit accepts the block, closing the image frees both.
TSK_IMG_INFO* OpenExternal(ImageFormat format, const std::string& utf8Path, std::string& message) {
    std::unique_ptr<Container> container = OpenContainer(format, utf8Path, message);
    if (container == nullptr) {
        return nullptr;
    }
    // TSK_IMG_INFO carries its own read cache of some megabytes: from the heap.
    auto* external = static_cast<ExternalImage*>(std::calloc(1, sizeof(ExternalImage)));
    if (external == nullptr) {
        message = "no memory to read the image";
        return nullptr;
    }
    // Read before release(), which leaves the unique_ptr null.
    const std::int64_t size = container->DiskSize();
    external->container = container.release();
    TSK_IMG_INFO* image = tsk_img_open_external(external, size, SectorSize, ExternalRead,
                                                ExternalClose, ExternalStat);
    if (image == nullptr) {
        ExternalClose(&external->info);
        message = TskMessage("the image cannot be read");
    }
    return image;
}

bool IsNamed(const FatEntry& entry, std::string_view name) {
    return platform::EqualIgnoringAsciiCase(entry.Name, name) ||
           platform::EqualIgnoringAsciiCase(entry.ShortName, name);
}

// Splits at both kinds of slash and drops empty pieces: "\WINDOWS//A.TXT" gives "WINDOWS" and
// "A.TXT", and "\" gives nothing. The views point into `path`, which must outlive them.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

struct DiskImageParts {
    TSK_IMG_INFO* image = nullptr;
    TSK_VS_INFO* volumes = nullptr;
    std::vector<TSK_FS_INFO*> drives;  // from C: on
    int rawFd = -1;                    // a raw image's own descriptor, read directly

    DiskImageParts() = default;
    DiskImageParts(const DiskImageParts&) = delete;
    DiskImageParts& operator=(const DiskImageParts&) = delete;
    // Closes the file systems, then the volumes, then the image: a file system reads through the
    // image and may refer to a partition of `volumes`, so both must outlast it.
    ~DiskImageParts() {
        if (rawFd >= 0) {
            ::close(rawFd);
        }
        for (TSK_FS_INFO* fs : drives) {
            tsk_fs_close(fs);
        }
        if (volumes != nullptr) {
            tsk_vs_close(volumes);
        }
        if (image != nullptr) {
            tsk_img_close(image);
        }
    }

    // Turns 'd' into 'D' and then drives[1]. Letters before C or past the last drive give null.
    TSK_FS_INFO* Drive(char drive) const {
        const char upper =
            drive >= 'a' && drive <= 'z' ? static_cast<char>(drive - 'a' + 'A') : drive;
        if (upper < 'C' || static_cast<std::size_t>(upper - 'C') >= drives.size()) {
            return nullptr;
        }
        return drives[static_cast<std::size_t>(upper - 'C')];
    }
};

namespace {

// The raw bytes of the directory The Sleuth Kit names `tskPath` ("" for the root).
bool ReadDirectory(TSK_FS_INFO* fs, const std::string& tskPath, std::vector<unsigned char>& bytes,
                   std::string& message) {
    TSK_FS_FILE* dir = tskPath.empty() ? tsk_fs_file_open_meta(fs, nullptr, fs->root_inum)
                                       : tsk_fs_file_open(fs, nullptr, tskPath.c_str());
    if (dir == nullptr || dir->meta == nullptr) {
        message = TskMessage("a folder cannot be read");
        if (dir != nullptr) {
            tsk_fs_file_close(dir);
        }
        return false;
    }
    // The size comes from the image, so it is capped at 65536 * 32 = 2097152 bytes before memory
    // is taken for it; a negative one becomes 0 and gives an empty listing.
    const std::int64_t size = std::min<std::int64_t>(dir->meta->size, MaxDirectoryBytes);
    bytes.assign(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), 0);
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = tsk_fs_file_read(
            dir, static_cast<TSK_OFF_T>(done), reinterpret_cast<char*>(bytes.data() + done),
            std::min(ChunkLength, bytes.size() - done), TSK_FS_FILE_READ_FLAG_NONE);
        // Zero counts as a failure too: the loop would not advance, and the unread zero bytes
        // would look to ParseDirectory like the end of the folder, hiding entries.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    tsk_fs_file_close(dir);
    if (!ok) {
        message = TskMessage("a folder cannot be read: the image is cut short or damaged");
        return false;
    }
    return true;
}

// True when one of the four primary entries of a master boot record on the disk
// reaches past its end (The Sleuth Kit leaves such a partition out without a word).
bool PrimaryPartitionPastTheEnd(TSK_IMG_INFO* image) {
    std::array<unsigned char, SectorSize> mbr{};
    if (tsk_img_read(image, 0, reinterpret_cast<char*>(mbr.data()), mbr.size()) !=
            static_cast<ssize_t>(mbr.size()) ||
        mbr[510] != 0x55 || mbr[511] != 0xaa) {
        return false;
    }
    const auto sectors = static_cast<std::uint64_t>(image->size / SectorSize);
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned char* entry = mbr.data() + 446 + 16 * i;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap. On an image of 1000
        // sectors, start 63 and count 2000 give 2063, past the end.
        const std::uint64_t start = LittleEndian32(entry + 8);
        const std::uint64_t count = LittleEndian32(entry + 12);
        if (entry[4] != 0 && count != 0 && start + count > sectors) {
            return true;
        }
    }
    return false;
}

// A root that cannot be read counts as having no log, so a damaged drive does not keep the image
// from opening.
bool HasBootLog(TSK_FS_INFO* fs) {
    std::vector<unsigned char> bytes;
    std::string ignored;
    if (!ReadDirectory(fs, {}, bytes, ignored)) {
        return false;
    }
    const std::vector<FatEntry> entries = ParseDirectory(bytes);
    return std::any_of(entries.begin(), entries.end(), [](const FatEntry& e) {
        return (e.Attributes & AttrDirectory) == 0 && IsNamed(e, "BOOTLOG.TXT");
    });
}

}  // namespace

DiskImage::DiskImage() : parts_(std::make_unique<DiskImageParts>()) {}

DiskImage::~DiskImage() = default;

// Replacing the parts first closes the image opened before. `drives` is filled in the last step,
// so a failed Open leaves an object without drives.
bool DiskImage::Open(const std::string& utf8Path, std::string& message) {
    parts_ = std::make_unique<DiskImageParts>();
    tsk_error_reset();
    format_ = FormatOfFile(utf8Path);
    switch (format_) {
        case ImageFormat::Raw:
            parts_->image = tsk_img_open_utf8_sing(utf8Path.c_str(), TSK_IMG_TYPE_RAW, SectorSize);
            // A raw image's files are read from it directly, past The Sleuth Kit's cache.
            parts_->rawFd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            break;
        case ImageFormat::Vhd:
        case ImageFormat::Vmdk:
        case ImageFormat::Qcow2:
        case ImageFormat::Vdi:
            parts_->image = OpenExternal(format_, utf8Path, message);
            break;
        case ImageFormat::Unknown:
            message = "not a disk image of a known kind";
            return false;
    }
    if (parts_->image == nullptr) {
        if (message.empty()) {
            message = TskMessage(std::string("the ") + std::string(FormatName(format_)) +
                                 " image cannot be opened");
        }
        return false;
    }

    // The FAT file systems in disk order: of the partitions when there is a partition
    // table, else the disk itself (a floppy).
    std::vector<TSK_FS_INFO*> found;
    bool pastTheEnd = false;
    const auto sectors = static_cast<TSK_DADDR_T>(parts_->image->size / SectorSize);
    parts_->volumes = tsk_vs_open(parts_->image, 0, TSK_VS_TYPE_DETECT);
    if (parts_->volumes != nullptr) {
        for (TSK_PNUM_T i = 0; i < parts_->volumes->part_count; ++i) {
            const TSK_VS_PART_INFO* part = tsk_vs_part_get(parts_->volumes, i);
            if (part == nullptr || (part->flags & TSK_VS_PART_FLAG_ALLOC) == 0) {
                continue;
            }
            // A partition that runs past the end may still be read up to there (an image
            // cut short); one that starts there cannot.
            if (part->start >= sectors || part->len > sectors - part->start) {
                // The test subtracts instead of adding, so a huge length cannot wrap. With 1000
                // sectors, a start of 63 and a length of 2000, 2000 exceeds 937: the partition is
                // noted and still tried.
                pastTheEnd = true;
                if (part->start >= sectors) {
                    continue;
                }
            }
            if (TSK_FS_INFO* fs = tsk_fs_open_vol(part, TSK_FS_TYPE_FAT_DETECT)) {
                found.push_back(fs);
            }
            tsk_error_reset();
        }
    } else {
        tsk_error_reset();
        if (TSK_FS_INFO* fs = tsk_fs_open_img(parts_->image, 0, TSK_FS_TYPE_FAT_DETECT)) {
            found.push_back(fs);
        }
    }
    if (found.empty()) {
        pastTheEnd = pastTheEnd || PrimaryPartitionPastTheEnd(parts_->image);
        tsk_error_reset();
        message = pastTheEnd ? "no FAT drive found on the disk: its partition table points past "
                               "the end of the image (is the image cut short?)"
                             : "no FAT drive found on the disk";
        return false;
    }
    const auto withLog = std::find_if(found.begin(), found.end(), HasBootLog);
    if (withLog != found.end()) {
        // Moves the drive with the log to the front and keeps the others in order: with the log on
        // the third of three, 1 2 3 becomes 3 1 2, where a swap would give 3 2 1.
        std::rotate(found.begin(), withLog, withLog + 1);
    }
    parts_->drives = std::move(found);
    return true;
}

std::vector<char> DiskImage::Drives() const {
    std::vector<char> letters;
    // 24 letters run from C to Z; drives beyond them get none.
    for (std::size_t i = 0; i < parts_->drives.size() && i < 24; ++i) {
        letters.push_back(static_cast<char>('C' + i));
    }
    return letters;
}

int DiskImage::Find(char drive, std::string_view path, FatEntry& file, std::string& message) {
    std::string tskPath;
    return Resolve(drive, path, file, tskPath, message);
}

// Reads one directory for each component, starting at the root. For "Windows\System\a.vxd" it
// lists the root, /WINDOWS and /WINDOWS/SYSTEM, and leaves /WINDOWS/SYSTEM/A.VXD in `tskPath`.
// `file` is set at the last component, so a failure leaves it untouched.
int DiskImage::Resolve(char drive, std::string_view path, FatEntry& file, std::string& tskPath,
                       std::string& message) {
    TSK_FS_INFO* fs = parts_->Drive(drive);
    if (fs == nullptr) {
        return error::PathNotFound;
    }
    const std::vector<std::string_view> parts = Components(path);
    // A path without components names the drive's root, which is not a file.
    if (parts.empty()) {
        return error::FileNotFound;
    }
    tskPath.clear();
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!ReadDirectory(fs, tskPath, bytes, message)) {
            return error::AccessDenied;
        }
        const std::vector<FatEntry> entries = ParseDirectory(bytes);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const FatEntry& e) { return IsNamed(e, parts[i]); });
        const bool last = i + 1 == parts.size();
        // The last component must be a file and those before it folders. A folder at the end gives
        // FileNotFound and a file in the middle PathNotFound, as if the name were absent.
        if (entry == entries.end() || ((entry->Attributes & AttrDirectory) != 0) == last) {
            return last ? error::FileNotFound : error::PathNotFound;
        }
        // The Sleuth Kit is given the 8.3 names, which are unique in their folder.
        tskPath += '/';
        tskPath += entry->ShortName;
        if (last) {
            file = *entry;
        }
    }
    return error::None;
}

// Works the extents out in a local DiskFile and moves it to `file` at the end, so a failure leaves
// the caller's object unchanged.
int DiskImage::OpenFile(char drive, std::string_view path, DiskFile& file, std::string& message) {
    FatEntry entry;
    std::string tskPath;
    const int code = Resolve(drive, path, entry, tskPath, message);
    if (code != error::None) {
        return code;
    }
    TSK_FS_INFO* fs = parts_->Drive(drive);
    tsk_error_reset();
    TSK_FS_FILE* opened = tsk_fs_file_open(fs, nullptr, tskPath.c_str());
    if (opened == nullptr || opened->meta == nullptr) {
        message = TskMessage("the file cannot be opened in the image");
        if (opened != nullptr) {
            tsk_fs_file_close(opened);
        }
        return error::AccessDenied;
    }
    // The clusters as The Sleuth Kit follows them through the FAT: it stops at a loop.
    DiskFile result;
    result.image_ = parts_.get();
    result.entry_ = entry;
    result.size_ = entry.Size;
    // An empty file has no clusters, so it needs no attribute and ends up with no extents.
    const TSK_FS_ATTR* attr = entry.Size == 0 ? nullptr : tsk_fs_file_attr_get(opened);
    std::int64_t covered = 0;
    bool ok = entry.Size == 0 || attr != nullptr;
    if (attr == nullptr && !ok) {
        message = TskMessage("the file's cluster chain is broken");
    }
    const auto blockSize = static_cast<std::int64_t>(fs->block_size);
    const auto blocks = static_cast<std::int64_t>(fs->block_count);
    for (const TSK_FS_ATTR_RUN* run = attr != nullptr ? attr->nrd.run : nullptr;
         ok && run != nullptr && covered < result.size_; run = run->next) {
        const auto address = static_cast<std::int64_t>(run->addr);
        const auto length = static_cast<std::int64_t>(run->len);
        // Filler and sparse runs have no place in the image to read from. The bounds subtract to
        // avoid overflow: on a drive of 1000 blocks, address 990 with length 20 fails because 20
        // exceeds 10.
        if ((run->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) != 0 ||
            address < 0 || length <= 0 || address > blocks || length > blocks - address) {
            message = "the file's cluster chain leads past the end of the drive";
            ok = false;
            break;
        }
        // Each run must begin where the last one ended; ReadAt relies on extents without gaps.
        const std::int64_t offset = static_cast<std::int64_t>(run->offset) * blockSize;
        if (offset != covered) {
            message = "the file's cluster chain is broken";
            ok = false;
            break;
        }
        // The last run is cut at the file's size, leaving out the unused tail of its cluster. With
        // 512-byte blocks, a file of 5000 bytes in two runs of 8 blocks gets extents of 4096 and
        // 904 bytes; block 100 of a drive at byte 32256 lies at 83456.
        const std::int64_t bytes = std::min(length * blockSize, result.size_ - covered);
        result.extents_.push_back(
            {covered, static_cast<std::int64_t>(fs->offset) + address * blockSize, bytes});
        covered += bytes;
    }
    if (ok && covered < result.size_) {
        message = "the file's cluster chain ends before the " + std::to_string(result.size_) +
                  " bytes its entry gives";
        ok = false;
    }
    tsk_fs_file_close(opened);
    tsk_error_reset();
    if (!ok) {
        return error::AccessDenied;
    }
    file = std::move(result);
    return error::None;
}

// Reads from one extent at most, so fewer bytes than asked for are normal and callers loop.
// `offset` must be 0 or more. One below size_ has an extent, because OpenFile succeeds only when
// they cover the whole size.
std::int64_t DiskFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size,
                              std::string& message) const {
    if (offset >= size_ || size == 0) {
        return 0;
    }
    // The extent holding `offset`: they are in file order and touch.
    const auto extent =
        std::upper_bound(extents_.begin(), extents_.end(), offset,
                         [](std::int64_t at, const Extent& e) { return at < e.fileOffset; }) -
        1;
    // With extents of 4096 and 904 bytes, offset 4000 falls in the first and yields at most 96
    // bytes; for offset 4096 upper_bound gives end(), and one back is the second.
    const std::int64_t within = offset - extent->fileOffset;
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), extent->length - within));
    const std::int64_t at = extent->imageOffset + within;
    if (image_->rawFd >= 0) {
        if (!ReadFully(image_->rawFd, at, buffer, n)) {
            message = "the image ends before the file does";
            return -1;
        }
        return static_cast<std::int64_t>(n);
    }
    // Containers come this way, and so do raw images whose own descriptor could not be opened. A
    // short read is a failure, as the extent promised all n bytes.
    const ssize_t got = tsk_img_read(image_->image, at, buffer, n);
    if (got != static_cast<ssize_t>(n)) {
        message = TskMessage("the image cannot give the file's bytes");
        return -1;
    }
    return got;
}

// Compares the directory entries and extents and reads no file bytes. Names are left out, and
// fileOffset needs no test, as it follows from the lengths before it.
bool DiskFile::SameAs(const DiskFile& other) const {
    const FatEntry& a = entry_;
    const FatEntry& b = other.entry_;
    if (a.Size != b.Size || a.Date != b.Date || a.Time != b.Time || a.Attributes != b.Attributes ||
        extents_.size() != other.extents_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < extents_.size(); ++i) {
        if (extents_[i].imageOffset != other.extents_[i].imageOffset ||
            extents_[i].length != other.extents_[i].length) {
            return false;
        }
    }
    return true;
}

// The sink may already have taken bytes when a later read fails, so on false the caller must
// discard what it has.
bool DiskImage::Read(char drive, std::string_view path,
                     const std::function<bool(const char*, std::size_t)>& sink,
                     std::string& message) {
    DiskFile file;
    const int code = OpenFile(drive, path, file, message);
    if (code != error::None) {
        if (message.empty()) {
            message = ErrorMessage(code);
        }
        return false;
    }
    std::vector<char> chunk(ChunkLength);
    for (std::int64_t done = 0; done < file.Size();) {
        const std::int64_t n = file.ReadAt(done, chunk.data(), chunk.size(), message);
        if (n <= 0) {
            return false;
        }
        if (!sink(chunk.data(), static_cast<std::size_t>(n))) {
            message = "the file's bytes cannot be kept";
            return false;
        }
        done += n;
    }
    return true;
}

// A drive whose root cannot be read is skipped, so the others still give their logs. Within a
// drive, matches for BOOTLOG.TXT come before those for BOOTLOG.PRV, whatever their order in the
// folder.
std::vector<FoundLog> DiskImage::BootLogs() {
    std::vector<FoundLog> logs;
    for (std::size_t i = 0; i < parts_->drives.size() && i < 24; ++i) {
        std::vector<unsigned char> bytes;
        std::string ignored;
        if (!ReadDirectory(parts_->drives[i], {}, bytes, ignored)) {
            continue;
        }
        for (const std::string_view name : {"BOOTLOG.TXT", "BOOTLOG.PRV"}) {
            for (const FatEntry& entry : ParseDirectory(bytes)) {
                if ((entry.Attributes & AttrDirectory) == 0 && IsNamed(entry, name)) {
                    logs.push_back({static_cast<char>('C' + i), entry});
                }
            }
        }
    }
    return logs;
}

}  // namespace quorvane::diskimage
