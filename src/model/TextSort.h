// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

namespace quorvane {

// A stable sort of references by texts that compare as padded fixed-length fields do:
// byte by byte as unsigned codes, the shorter text counting as padded with spaces (so
// trailing spaces never count); then by a second key, an unsigned number; then by the
// references' previous order. Descending reverses the texts' and the second key's order
// and keeps the previous order of items equal in both.
//
// It is a most-significant-digit radix sort over 8-byte slices of the texts. Each item
// carries the slice at the depth being sorted as one big-endian number, beside its
// reference, so that the sort runs over 16-byte items in a contiguous array instead of
// reading two texts at random for each comparison. The items are distributed by the
// slice's bytes one at a time (stably, through a scratch array), skipping at once the
// leading bytes that every item of a group shares. A group of items whose whole slices
// are equal is sorted further after one pass over its texts, which finds where they
// begin to differ (a long prefix they all share is passed over at once), takes the
// slices there and the second keys; a group whose texts are equal to the end goes by
// the second key. A text is therefore read once for each such group it falls in, not
// once per comparison, and the deeper groups are the smaller ones, whose texts stay in
// cache. Groups of a few items are sorted by insertion.
//
// The items' texts are read through `source`: source.Text(ref) gives the text of a
// reference (a std::string_view that stays valid during the sort), source.Tie(ref) its
// second key, and source.Prefetch(ref) asks the processor to start loading what those
// read, a few items before they are needed: the texts lie at random in memory, and the
// loads of several items then overlap. Returns false, with the references as they were,
// when there is no memory for the two arrays of items it needs (16 bytes each per
// reference).
template <bool Descending, class Source>
[[nodiscard]] bool StableTextSort(std::uint32_t* refs, std::size_t count, const Source& source);

// The same radix sort of references by one unsigned number each, source.Key(ref), with
// source.Prefetch(ref) as above: stable, Descending reversing the numbers' order.
template <bool Descending, class Source>
[[nodiscard]] bool StableNumberSort(std::uint32_t* refs, std::size_t count, const Source& source);

namespace detail {

inline constexpr std::size_t TextSlice = 8;
// Below this many items a group is sorted by insertion.
inline constexpr std::size_t TextInsertionRun = 24;

// A key as the sort compares it: reversed bit by bit for Descending, so that one
// ascending sort serves both directions.
template <bool Descending>
std::uint64_t Oriented(std::uint64_t key) {
    return Descending ? ~key : key;
}

struct TextSortItem {
    std::uint64_t Key;  // the slice being sorted by, or the second key
    std::uint32_t Ref;
};

// Where the padded forms of two texts first differ, at `from` or after it; NoDifference
// when they are equal from there on.
inline constexpr std::size_t NoDifference = static_cast<std::size_t>(-1);
inline std::size_t PaddedDifference(std::string_view a, std::string_view b, std::size_t from) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = from;
    for (; i + sizeof(std::uint64_t) <= common; i += sizeof(std::uint64_t)) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y) {
            const auto bits = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                                         : std::countl_zero(x ^ y);
            return i + static_cast<std::size_t>(bits) / 8;
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    const std::string_view longer = a.size() > b.size() ? a : b;
    for (i = std::max(from, common); i < longer.size(); ++i) {
        if (longer[i] != ' ') {
            return i;
        }
    }
    return NoDifference;
}

// The bytes [depth, depth + 8) of `text` padded with spaces, as a big-endian number.
inline std::uint64_t TextSliceAt(std::string_view text, std::size_t depth) {
    unsigned char bytes[TextSlice];
    if (depth + TextSlice <= text.size()) {
        std::memcpy(bytes, text.data() + depth, TextSlice);
    } else {
        std::memset(bytes, ' ', TextSlice);
        if (depth < text.size()) {
            std::memcpy(bytes, text.data() + depth, text.size() - depth);
        }
    }
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes) {
        value = value << 8 | byte;
    }
    return value;
}

// Sorts a few items stably by Key, and calls equal(first, n) for each group of two or more
// equal keys.
template <class Equal>
void InsertionSortByKey(TextSortItem* items, std::size_t count, const Equal& equal) {
    for (std::size_t i = 1; i < count; ++i) {
        const TextSortItem item = items[i];
        std::size_t j = i;
        // Past strictly greater keys only, so that equal ones keep their order.
        while (j > 0 && item.Key < items[j - 1].Key) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
    std::size_t start = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i == count || items[i].Key != items[start].Key) {
            if (i - start >= 2) {
                equal(items + start, i - start);
            }
            start = i;
        }
    }
}

// Sorts items stably by Key, whose bytes before `byte` (0 the most significant) they
// all share, through scratch (room for `count` items), and calls equal(first, n) for
// each group of two or more equal keys.
template <class Equal>
void RadixSortByKey(TextSortItem* items, TextSortItem* scratch, std::size_t count, unsigned byte,
                    const Equal& equal) {
    if (count < TextInsertionRun) {
        InsertionSortByKey(items, count, equal);
        return;
    }
    const std::uint64_t first = items[0].Key;
    std::uint64_t differing = 0;
    // The counts of each value of the byte, then where each value's items end.
    std::uint32_t ends[256] = {};
    unsigned shift = 56 - 8 * byte;
    for (std::size_t i = 0; i < count; ++i) {
        differing |= items[i].Key ^ first;
        ++ends[(items[i].Key >> shift) & 0xFF];
    }
    if (differing == 0) {
        equal(items, count);
        return;
    }
    const auto firstDiffering = static_cast<unsigned>(std::countl_zero(differing)) / 8;
    if (firstDiffering != byte) {
        // Every item has the same byte here: go on at the first one that differs.
        byte = firstDiffering;
        shift = 56 - 8 * byte;
        std::fill(std::begin(ends), std::end(ends), 0);
        for (std::size_t i = 0; i < count; ++i) {
            ++ends[(items[i].Key >> shift) & 0xFF];
        }
    }
    std::uint32_t start = 0;
    for (std::uint32_t& end : ends) {
        const std::uint32_t n = end;
        end = start;
        start += n;
    }
    for (std::size_t i = 0; i < count; ++i) {
        scratch[ends[(items[i].Key >> shift) & 0xFF]++] = items[i];
    }
    std::memcpy(items, scratch, count * sizeof(TextSortItem));
    std::uint32_t at = 0;
    for (const std::uint32_t end : ends) {
        const std::uint32_t n = end - at;
        if (n >= 2) {
            if (byte == 7) {
                equal(items + at, n);
            } else {
                RadixSortByKey(items + at, scratch, n, byte + 1, equal);
            }
        }
        at = end;
    }
}

// How many items ahead the loops over the items' texts ask for the text they read.
inline constexpr std::size_t TextPrefetchAhead = 12;

template <bool Descending, class Source>
class TextSorter {
  public:
    TextSorter(TextSortItem* scratch, const Source& source) : scratch_(scratch), source_(source) {}

    // Sorts all the items, whose keys hold the slices at depth 0.
    void Sort(TextSortItem* items, std::size_t count) {
        items_ = items;
        SortSlices(items, count, 0);
    }

  private:
    // Sorts items whose texts are equal before `depth` and whose keys hold the slices at
    // `depth`.
    void SortSlices(TextSortItem* items, std::size_t count, std::size_t depth) {
        RadixSortByKey(items, scratch_, count, 0,
                       [this, depth](TextSortItem* equal, std::size_t n) {
                           SortEqualSlices(equal, n, depth);
                       });
    }

    // Items whose texts are equal up to depth + 8. One pass over their texts finds where
    // they begin to differ, so that a long prefix they all share is passed over at once,
    // and takes their second keys into the scratch array, for texts that are all equal.
    void SortEqualSlices(TextSortItem* items, std::size_t count, std::size_t depth) {
        const std::size_t next = depth + TextSlice;
        TextSortItem* const ties = scratch_ + (items - items_);
        const std::string_view first = source_.Text(items[0].Ref);
        std::size_t differ = NoDifference;
        for (std::size_t i = 0; i < count; ++i) {
            Prefetch(items, count, i);
            const std::string_view text = source_.Text(items[i].Ref);
            differ = std::min(differ, PaddedDifference(first, text, next));
            items[i].Key = Oriented<Descending>(TextSliceAt(text, next));
            ties[i].Key = Oriented<Descending>(source_.Tie(items[i].Ref));
        }
        if (differ == NoDifference) {
            // Equal texts: by the second key; items equal in it too keep their order.
            for (std::size_t i = 0; i < count; ++i) {
                items[i].Key = ties[i].Key;
            }
            RadixSortByKey(items, scratch_, count, 0, [](TextSortItem*, std::size_t) {});
            return;
        }
        std::size_t from = next;
        if (differ >= next + TextSlice) {
            from = differ / TextSlice * TextSlice;
            for (std::size_t i = 0; i < count; ++i) {
                Prefetch(items, count, i);
                items[i].Key = Oriented<Descending>(TextSliceAt(source_.Text(items[i].Ref), from));
            }
        }
        SortSlices(items, count, from);
    }

    [[gnu::always_inline]] void Prefetch(const TextSortItem* items, std::size_t count,
                                         std::size_t i) const {
        if (i + TextPrefetchAhead < count) {
            source_.Prefetch(items[i + TextPrefetchAhead].Ref);
        }
    }

    TextSortItem* items_ = nullptr;  // all the items, beside scratch_
    TextSortItem* scratch_;
    const Source& source_;
};

// Sorts refs[0, count) by items that keyOf(ref) gives, with sort(items, scratch);
// false, with nothing changed, without memory for the items.
template <class KeyOf, class Sort>
bool SortByItems(std::uint32_t* refs, std::size_t count, const KeyOf& keyOf, const Sort& sort) {
    if (count < 2) {
        return true;
    }
    // (Positions are counted in 32 bits; so many items would not fit in memory anyway.)
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    const std::unique_ptr<TextSortItem[]> items(new (std::nothrow) TextSortItem[count]);
    const std::unique_ptr<TextSortItem[]> scratch(new (std::nothrow) TextSortItem[count]);
    if (items == nullptr || scratch == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        items[i] = {keyOf(refs, i), refs[i]};
    }
    sort(items.get(), scratch.get(), count);
    for (std::size_t i = 0; i < count; ++i) {
        refs[i] = items[i].Ref;
    }
    return true;
}

}  // namespace detail

template <bool Descending, class Source>
bool StableTextSort(std::uint32_t* refs, std::size_t count, const Source& source) {
    const auto keyOf = [&source, count](const std::uint32_t* all, std::size_t i) {
        if (i + detail::TextPrefetchAhead < count) {
            source.Prefetch(all[i + detail::TextPrefetchAhead]);
        }
        return detail::Oriented<Descending>(detail::TextSliceAt(source.Text(all[i]), 0));
    };
    return detail::SortByItems(
        refs, count, keyOf,
        [&source](detail::TextSortItem* items, detail::TextSortItem* scratch, std::size_t n) {
            detail::TextSorter<Descending, Source>(scratch, source).Sort(items, n);
        });
}

template <bool Descending, class Source>
bool StableNumberSort(std::uint32_t* refs, std::size_t count, const Source& source) {
    const auto keyOf = [&source, count](const std::uint32_t* all, std::size_t i) {
        if (i + detail::TextPrefetchAhead < count) {
            source.Prefetch(all[i + detail::TextPrefetchAhead]);
        }
        return detail::Oriented<Descending>(source.Key(all[i]));
    };
    return detail::SortByItems(
        refs, count, keyOf,
        [](detail::TextSortItem* items, detail::TextSortItem* scratch, std::size_t n) {
            detail::RadixSortByKey(items, scratch, n, 0, [](detail::TextSortItem*, std::size_t) {});
        });
}

}  // namespace quorvane
