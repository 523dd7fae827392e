// SPDX-License-Identifier: MIT

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "model/Duration.h"
#include "model/FixedText.h"
#include "model/LogEntry.h"
#include "model/Simd.h"

namespace quorvane {

// Where a stored log entry lies in its EntryStore: 4 bytes, the same for the entry's
// whole life, so that lists hold these and a sort or a rebuild moves nothing else.
using EntryRef = std::uint32_t;

// A stored event text: the bytes of the 200-character field without its trailing
// spaces. Padding back to 200 characters gives the field exactly again.
class EventText {
  public:
    static constexpr std::size_t Length = EventField::Length;

    constexpr EventText() = default;
    constexpr EventText(const char* data, std::size_t size) : data_(data), size_(size) {}

    // The text without its trailing spaces.
    constexpr std::string_view Trimmed() const { return {data_, size_}; }
    constexpr bool IsBlank() const { return size_ == 0; }
    constexpr const char* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    // The 200-character padded form.
    EventField Padded() const { return EventField(Trimmed()); }

  private:
    const char* data_ = "";
    std::size_t size_ = 0;
};

// A stored log entry as read from its store, valid until the store is emptied. Reads
// like a LogEntry; converting it to one gives the padded record.
struct EntryView {
    std::int64_t Time = 0;
    quorvane::Duration Duration;
    EventText Event;
    bool Timed = false;  // LogEntry::Timed

    LogEntry Padded() const {
        LogEntry entry;
        entry.Time = Time;
        entry.Duration = Duration;
        entry.Event.Assign(Event.Trimmed());
        entry.Timed = Timed;
        return entry;
    }
    operator LogEntry() const { return Padded(); }  // NOLINT: the padded copy on request
};

// Log entries packed one after another in blocks of 2 MiB that never move, each aligned
// to its size so that the system can back it with one large page where it offers them
// (one page fault instead of 512). An entry is
// one byte of text length, then either five bytes holding a duration of -0.8192 to
// 0.8191 s, a time of 0 to 16,777,215 (46 hours, beyond any time of day) above the
// block's base time and the Timed flag, or, for values outside those, a wide form of a
// two-byte marker that holds the flag, four bytes of duration and eight of time; then
// the event bytes without their padding. A block's base time is that of the entry that
// starts it (0 for a negative one) rounded down to a multiple of 2^24, so that in a log
// whose times run on beyond 46 hours the entries keep the narrow form; the narrow form
// holds a time's lowest 24 bits, the base the bits above them. Nothing here throws: a failed
// allocation is reported as a false result.
//
// At least simd::ScanOverRead bytes after the end of every entry's text can be read
// (they are the next entry's bytes or zeros), so that the scans of model/Simd.h may run
// over a stored text without checking for the end of its block.
class EntryStore {
  public:
    static constexpr unsigned BlockShift = 21;
    static constexpr std::size_t BlockBytes = std::size_t{1} << BlockShift;

    EntryStore() = default;
    EntryStore(const EntryStore&) = delete;
    EntryStore& operator=(const EntryStore&) = delete;

    // Stores an entry whose event text is `text` (at most 200 bytes, no trailing
    // spaces). False when there is no memory left or the 4 GiB that references reach
    // are full; nothing is stored then.
    // The entry is untimed (LogEntry::Timed).
    [[nodiscard]] bool Add(std::int64_t time, Duration duration, std::string_view text,
                           EntryRef& ref) noexcept {
        return Add(time, duration, false, text, {}, ref);
    }
    // The same for an entry timed or not as `timed` says, whose event text is `text`
    // followed by `more` (together at most 200 bytes, no trailing spaces), so that a
    // text made of two pieces is copied once.
    [[nodiscard]] bool Add(std::int64_t time, Duration duration, bool timed, std::string_view text,
                           std::string_view more, EntryRef& ref) noexcept {
        bool wide = !FitsNarrow(time, fillingHigh_, duration);
        const std::size_t length = text.size() + more.size();
        std::size_t size = (wide ? WideText : NarrowText) + length;
        // The last ScanOverRead bytes of a block stay free, for reading past its last
        // entry. (With no block in use, used_ is BlockBytes: the test fails as for a
        // full one.)
        if (used_ + size + simd::ScanOverRead > BlockBytes) {
            if (!StartBlock(time)) {
                return false;
            }
            // (The new block's base may give the entry the narrow form.)
            wide = !FitsNarrow(time, fillingHigh_, duration);
            size = (wide ? WideText : NarrowText) + length;
        }
        unsigned char* p = filling_ + used_;
        unsigned char* out = p + NarrowText;
        if (wide) {
            out = Write(p, wide, time, duration, timed, length);
            lastField_ = Wide;
        } else {
            // The narrow form's six bytes in one store of eight, least significant
            // first; the two above them are overwritten next by the text or the zeros.
            lastField_ = NarrowField(duration, timed);
            StoreLittleEndian(p, length | std::uint64_t{lastField_} << 8 |
                                     (static_cast<std::uint64_t>(time) & 0xFFFFFF) << 24);
        }
        std::memcpy(out, text.data(), text.size());
        // (a null `more` with no bytes is no argument for memcpy)
        if (!more.empty()) {
            std::memcpy(out + text.size(), more.data(), more.size());
        }
        // What a search reads past this last entry is zeros, not bytes never written.
        std::memset(p + size, 0, simd::ScanOverRead);
        ref = static_cast<EntryRef>(fillingRef_ | used_);
        last_ = ref;
        used_ += size;
        return true;
    }
    // Takes back the entry `ref` if it is the last one added (an append that failed
    // after storing it).
    void TakeBackLast(EntryRef ref) noexcept;
    // Overwrites entry `ref` where it lies if the new values fit its space (a text no
    // longer than the stored one, a time of the same width); false otherwise, and
    // nothing is changed.
    [[nodiscard]] bool RewriteInPlace(EntryRef ref, std::int64_t time, Duration duration,
                                      bool timed, std::string_view text) noexcept;

    // Overwrites only the duration of entry `ref`, where it lies, if it fits the space it has;
    // false otherwise, and nothing is changed.
    [[nodiscard]] bool RewriteDurationInPlace(EntryRef ref, Duration duration) noexcept {
        // The entry added last, the one a read sets the duration of, lies in the block
        // being filled and its field is known without reading it back.
        const bool last = ref == last_;
        unsigned char* p = last ? filling_ + (ref & (BlockBytes - 1)) : Place(ref);
        const std::uint16_t field = last ? lastField_ : Field(p);
        const std::int32_t d = duration.TenThousandths();
        if ((field & Wide) != 0) {
            std::memcpy(p + 3, &d, sizeof d);
            return true;
        }
        if (d < -8192 || d > 8191) {
            return false;
        }
        // (The flag in bit 14 stays as it is.)
        const auto rewritten =
            static_cast<std::uint16_t>((field & 0xC000) | (static_cast<std::uint32_t>(d) & 0x3FFF));
        p[1] = static_cast<unsigned char>(rewritten);
        p[2] = static_cast<unsigned char>(rewritten >> 8);
        return true;
    }

    EntryView Read(EntryRef ref) const noexcept {
        const Block& block = BlockOf(ref);
        const unsigned char* p = block.Bytes.get() + (ref & (BlockBytes - 1));
        const std::uint16_t field = Field(p);
        EntryView view;
        if ((field & Wide) != 0) {
            view.Duration = WideDuration(p);
            view.Time = WideTime(p);
            view.Event = EventText(reinterpret_cast<const char*>(p + WideText), p[0]);
        } else {
            view.Duration = NarrowDuration(field);
            view.Time = block.Base + NarrowTime(p);
            view.Event = EventText(reinterpret_cast<const char*>(p + NarrowText), p[0]);
        }
        view.Timed = (field & TimedBit) != 0;
        return view;
    }
    // Asks the processor to start loading entry `ref`, which is read soon. (Inlined
    // always: a call of a function that does nothing else, which the compiler sees as
    // having no effect, would be left out.)
    [[gnu::always_inline]] void Prefetch(EntryRef ref) const noexcept {
        __builtin_prefetch(Place(ref));
    }
    Duration DurationAt(EntryRef ref) const noexcept {
        const unsigned char* p = Place(ref);
        const std::uint16_t field = Field(p);
        return (field & Wide) != 0 ? WideDuration(p) : NarrowDuration(field);
    }
    std::int64_t TimeAt(EntryRef ref) const noexcept {
        const Block& block = BlockOf(ref);
        const unsigned char* p = block.Bytes.get() + (ref & (BlockBytes - 1));
        return (Field(p) & Wide) != 0 ? WideTime(p) : block.Base + NarrowTime(p);
    }

    // Forgets every entry but keeps the blocks for the entries added next.
    void Reuse() noexcept {
        inUse_ = 0;
        used_ = BlockBytes;
        last_ = NoEntry;
    }
    // Gives back the blocks kept by Reuse that hold no entries.
    void ReleaseSpareBlocks() noexcept { blocks_.resize(inUse_); }
    // Bytes held in blocks.
    std::size_t Capacity() const { return blocks_.size() * BlockBytes; }

  private:
    // The narrow form is stored as one word of eight bytes (see Add), which reaches two
    // bytes past the six the form takes, into the free bytes behind it.
    static_assert(simd::ScanOverRead >= 2);
    static constexpr std::size_t MaxBlocks = std::size_t{1} << (32 - BlockShift);
    static constexpr std::uint16_t Wide = 0x8000;
    // The Timed flag: bit 14 of the narrow form's field, bit 0 of the wide marker.
    static constexpr std::uint16_t TimedBit = 0x4000;
    static constexpr std::uint16_t WideTimed = 0x0001;
    static constexpr std::size_t NarrowText = 6;  // length, duration 2, time 3
    static constexpr std::size_t WideText = 15;   // length, marker 2, duration 4, time 8

    struct FreeBlock {
        void operator()(unsigned char* block) const {
            ::operator delete (block, std::align_val_t{BlockBytes});
        }
    };
    struct Block {
        std::unique_ptr<unsigned char, FreeBlock> Bytes;
        std::int64_t Base = 0;  // the time the narrow form's times count from
    };

    const Block& BlockOf(EntryRef ref) const { return blocks_[ref >> BlockShift]; }
    const unsigned char* Place(EntryRef ref) const {
        return BlockOf(ref).Bytes.get() + (ref & (BlockBytes - 1));
    }
    unsigned char* Place(EntryRef ref) {
        return BlockOf(ref).Bytes.get() + (ref & (BlockBytes - 1));
    }
    // The narrow form: bit 15 of the two-byte field clear, bit 14 the Timed flag, bits
    // 0 to 13 the duration in two's complement; then the time's lowest 24 bits, the bits
    // above them being those of the block's base, `high`.
    static constexpr unsigned NarrowTimeBits = 24;
    static bool FitsNarrow(std::int64_t time, std::uint64_t high, Duration duration) {
        const std::int32_t d = duration.TenThousandths();
        // (A negative time has bits above that no base has.)
        return static_cast<std::uint64_t>(time) >> NarrowTimeBits == high && d >= -8192 &&
               d <= 8191;
    }
    // The bits above the narrow form's of the base of a block whose first entry has time
    // `time`.
    static std::uint64_t HighBitsFor(std::int64_t time) {
        return time < 0 ? 0 : static_cast<std::uint64_t>(time) >> NarrowTimeBits;
    }
    // The two-byte field, with the wide form's flag where the narrow form has it.
    static std::uint16_t Field(const unsigned char* p) {
        const auto field = static_cast<std::uint16_t>(p[1] | p[2] << 8);
        return (field & Wide) != 0 && (field & WideTimed) != 0
                   ? static_cast<std::uint16_t>(field | TimedBit)
                   : field;
    }
    static Duration NarrowDuration(std::uint16_t field) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(field << 2)) >> 2;
        return Duration::FromTenThousandths(value);
    }
    static std::int64_t NarrowTime(const unsigned char* p) {
        return std::int64_t{p[3]} | std::int64_t{p[4]} << 8 | std::int64_t{p[5]} << 16;
    }
    static Duration WideDuration(const unsigned char* p) {
        std::int32_t value = 0;
        std::memcpy(&value, p + 3, sizeof value);
        return Duration::FromTenThousandths(value);
    }
    static std::int64_t WideTime(const unsigned char* p) {
        std::int64_t value = 0;
        std::memcpy(&value, p + 7, sizeof value);
        return value;
    }
    // Writes the length byte and the values of an entry at p, in the wide or the narrow
    // form; returns where its `length` bytes of text go.
    static unsigned char* Write(unsigned char* p, bool wide, std::int64_t time, Duration duration,
                                bool timed, std::size_t length) noexcept {
        p[0] = static_cast<unsigned char>(length);
        if (wide) {
            const std::int32_t d = duration.TenThousandths();
            p[1] = timed ? WideTimed : 0;
            p[2] = Wide >> 8;
            std::memcpy(p + 3, &d, sizeof d);
            std::memcpy(p + 7, &time, sizeof time);
            return p + WideText;
        }
        const std::uint16_t field = NarrowField(duration, timed);
        p[1] = static_cast<unsigned char>(field);
        p[2] = static_cast<unsigned char>(field >> 8);
        p[3] = static_cast<unsigned char>(time);
        p[4] = static_cast<unsigned char>(time >> 8);
        p[5] = static_cast<unsigned char>(time >> 16);
        return p + NarrowText;
    }
    // The narrow form's 16-bit field: the duration's 14 bits and the Timed flag.
    static std::uint16_t NarrowField(Duration duration, bool timed) {
        return static_cast<std::uint16_t>(
            (static_cast<std::uint32_t>(duration.TenThousandths()) & 0x3FFF) |
            (timed ? TimedBit : 0));
    }
    static void StoreLittleEndian(unsigned char* p, std::uint64_t value) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &value, sizeof value);
        } else {
            for (std::size_t i = 0; i < sizeof value; ++i) {
                p[i] = static_cast<unsigned char>(value >> (8 * i));
            }
        }
    }
    // Moves on to the next block, kept or new, for the entry added next, whose time is
    // `time`; false when there is no memory left or the 4 GiB that references reach are
    // full.
    [[nodiscard]] bool StartBlock(std::int64_t time) noexcept;

    std::vector<Block> blocks_;
    std::size_t inUse_ = 0;             // blocks holding entries; the last of them takes the next
    std::size_t used_ = BlockBytes;     // bytes taken in that block (all while there is none)
    unsigned char* filling_ = nullptr;  // that block, once there is one
    std::size_t fillingRef_ = 0;        // the reference of its first byte
    std::uint64_t fillingHigh_ = 0;     // its base's bits above the narrow time's
    // No entry's reference: an entry is never as near the end of its block.
    static constexpr EntryRef NoEntry = ~EntryRef{0};
    EntryRef last_ = NoEntry;  // the entry added last, while it is the last one stored
    // Its two-byte field as added (Wide for the wide form): what a rewrite of its
    // duration keeps of it does not change.
    std::uint16_t lastField_ = 0;
};

}  // namespace quorvane
