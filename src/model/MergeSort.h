#pragma once

#include <algorithm>
#include <cstddef>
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

// A stable top-down merge sort of small values (references to records): entries that
// compare equal keep their previous relative order. The sort needs a scratch copy of the
// items; false when there is no memory for it, and the items are then left as they were.
template <class T, class Less>
[[nodiscard]] bool StableMergeSort(std::vector<T>& items, Less less) {
    if (items.size() < 2) {
        return true;
    }
    std::vector<T> scratch;
    try {
        scratch.assign(items.begin(), items.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    detail::SortInto(scratch.data(), items.data(), items.size(), less);
    return true;
}

}  // namespace quorvane
