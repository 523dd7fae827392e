// SPDX-License-Identifier: MIT

#pragma once

#include <compare>
#include <cstdint>

namespace quorvane {

// A 1-based position in a list; 0 means "none". Signed, because a search that steps
// up from row 0 passes through -1.
class RowNumber {
  public:
    constexpr RowNumber() = default;
    constexpr explicit RowNumber(std::int64_t value) : value_(value) {}

    constexpr std::int64_t Value() const { return value_; }
    constexpr bool IsNone() const { return value_ == 0; }
    constexpr auto operator<=>(const RowNumber&) const = default;

  private:
    std::int64_t value_ = 0;
};

}  // namespace quorvane
