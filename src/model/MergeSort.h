// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quorvane {

namespace detail {

// Below this length a run is sorted by insertion, which is stable too and cheaper than
// recursing further.
inline constexpr std::size_t InsertionRun = 16;

template <class T, class Less>
void InsertionSort(T* first, T* last, Less& less) {
    for (T* i = first + 1; i < last; ++i) {
        T value = *i;
        T* j = i;
        // Move only past strictly greater elements, so equal ones keep their order.
        while (j > first && less(value, *(j - 1))) {
            *j = *(j - 1);
            --j;
        }
        *j = value;
    }
}

// Merges two sorted runs into out. On equal elements the left run goes first.
template <class T, class Less>
void Merge(const T* left, const T* mid, const T* right, T* out, Less& less) {
    const T* a = left;
    const T* b = mid;
    while (a < mid && b < right) {
        if (less(*b, *a)) {
            *out++ = *b++;
        } else {
            *out++ = *a++;
        }
    }
    out = std::copy(a, mid, out);
    std::copy(b, right, out);
}

// Sorts src[0, n) into dst[0, n); src and dst hold the same elements on entry and src
// may be used as scratch space.
template <class T, class Less>
void SortInto(T* src, T* dst, std::size_t n, Less& less) {
    if (n <= InsertionRun) {
        InsertionSort(dst, dst + n, less);
        return;
    }
    const std::size_t half = n / 2;
    // Sort each half of dst into src, then merge src back into dst.
    SortInto(dst, src, half, less);
    SortInto(dst + half, src + half, n - half, less);
    Merge(src, src + half, src + n, dst, less);
}

}  // namespace detail

// A stable top-down merge sort of small values (references to records, or keys with
// their positions): entries that compare equal keep their previous relative order.
// Returns false, with the items as they were, when there is no memory for the scratch
// array it needs.
template <class T, class Less>
[[nodiscard]] bool StableMergeSort(T* items, std::size_t size, Less less) {
    if (size < 2) {
        return true;
    }
    const std::unique_ptr<T[]> scratch(new (std::nothrow) T[size]);
    if (scratch == nullptr) {
        return false;
    }
    std::copy(items, items + size, scratch.get());
    detail::SortInto(scratch.get(), items, size, less);
    return true;
}

template <class T, class Less>
[[nodiscard]] bool StableMergeSort(std::vector<T>& items, Less less) {
    return StableMergeSort(items.data(), items.size(), less);
}

namespace detail {

// Runs in order are worth merging as they are when they are at least this long on
// average; shorter ones are left to the merge sort.
inline constexpr std::size_t MinAverageRun = 32;
// How many runs more than that average allows are looked for before giving up.
inline constexpr std::size_t SpareRuns = 16;

// Puts items[0, n), which are in reverse order by less of their keys keyOf(item) (each
// not less than the next), in order in place: reversed, then each group of equal items
// reversed back, so that equal items keep their order. Each key is taken once.
template <class T, class KeyOf, class Less>
void ReverseRun(T* items, std::size_t n, KeyOf keyOf, Less& less) {
    if (n < 2) {
        return;
    }
    std::reverse(items, items + n);
    std::size_t start = 0;
    auto startKey = keyOf(items[0]);
    for (std::size_t i = 1; i < n; ++i) {
        auto key = keyOf(items[i]);
        if (less(startKey, key)) {
            std::reverse(items + start, items + i);
            start = i;
            startKey = key;
        }
    }
    std::reverse(items + start, items + n);
}

// The end of the run that begins at items[start]: the longest stretch in order, or in
// reverse order (then put in order in place).
template <class T, class Less>
std::size_t TakeRun(T* items, std::size_t start, std::size_t n, Less& less) {
    std::size_t end = start + 1;
    if (end < n && less(items[end], items[start])) {
        while (end < n && !less(items[end - 1], items[end])) {
            ++end;
        }
        ReverseRun(
            items + start, end - start, [](const T& item) { return item; }, less);
    } else {
        while (end < n && !less(items[end], items[end - 1])) {
            ++end;
        }
    }
    return end;
}

}  // namespace detail

// Sorts stably like StableMergeSort, and in fewer steps when the items already lie in
// long runs in order or in reverse order (as a list sorted before, with a few items
// added or moved): those runs are found in one pass and merged pairwise. A run in reverse
// order is reversed in place with its equal items kept in their order. Items without
// such runs go to StableMergeSort.
template <class T, class Less>
[[nodiscard]] bool AdaptiveMergeSort(T* items, std::size_t size, Less less) {
    if (size < 2) {
        return true;
    }
    std::vector<std::size_t> ends;  // where each run ends
    try {
        for (std::size_t start = 0; start < size;) {
            start = detail::TakeRun(items, start, size, less);
            ends.push_back(start);
            if (ends.size() > start / detail::MinAverageRun + detail::SpareRuns) {
                // Short runs: the reversed ones are in order, the merge sort does the rest.
                return StableMergeSort(items, size, less);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (ends.size() == 1) {
        return true;
    }
    const std::unique_ptr<T[]> scratch(new (std::nothrow) T[size]);
    if (scratch == nullptr) {
        return false;
    }
    T* from = items;
    T* to = scratch.get();
    while (ends.size() > 1) {
        std::size_t start = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            if (i + 1 < ends.size()) {
                detail::Merge(from + start, from + ends[i], from + ends[i + 1], to + start, less);
                start = ends[i + 1];
            } else {
                std::copy(from + start, from + ends[i], to + start);
                start = ends[i];
            }
            ends[kept++] = start;
        }
        ends.resize(kept);
        std::swap(from, to);
    }
    if (from != items) {
        std::copy(from, from + size, items);
    }
    return true;
}

}  // namespace quorvane
