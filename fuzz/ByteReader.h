// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorvane::fuzz {

// Takes values from the front of a fuzz input; past its end every value is zero and
// every text empty, so any input, however short, makes a whole test case.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }

    template <class Int>
    Int Integer() {
        static_assert(std::is_integral_v<Int>);
        using Unsigned = std::make_unsigned_t<Int>;
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Int); ++i) {
            value = static_cast<Unsigned>(value << 8 | Byte());
        }
        return static_cast<Int>(value);
    }

    // One of the `count` values 0 to count - 1.
    std::size_t Choice(std::size_t count) { return count == 0 ? 0 : Byte() % count; }

    // A text of up to `maxLength` bytes: a length byte, then that many bytes.
    std::string Text(std::size_t maxLength) {
        const std::size_t length = Choice(maxLength + 1);
        std::string text;
        for (std::size_t i = 0; i < length && !Empty(); ++i) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace quorvane::fuzz
