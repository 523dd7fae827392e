// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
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

}  // namespace quorvane
