// SPDX-License-Identifier: MIT

#include "model/Cp1252.h"

#include <array>

namespace quorvane {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> HighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Writes one to three bytes, the lead carrying the top bits and each following byte six more:
// 0x20AC becomes E2 82 AC. `c` must be below 0x10000, or its upper bits would spill into the
// marker bits of the three-byte lead.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Every character of the code page lies in the Basic Multilingual Plane.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing it; nothing for a malformed one.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i) {
    // The lead is consumed before it is judged, so even a failed call moves `i` on; the loop in
    // Utf8ToCp1252 relies on this to end. The caller makes sure that `i` is inside the text.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        // A continuation byte with no lead before it, or a byte from 0xF8 up. Only that byte is
        // consumed.
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is left unread and starts the next one: C3 41 gives one
        // failure, then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // For E2 82 AC, `c` goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

}  // namespace

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

char32_t Cp1252ToUnicode(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? HighBytes[byte - 0x80] : byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t c) {
    // 0x80 to 0x9F must go through the table: 0x81 is found there, while 0x80 is not and has no
    // byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < HighBytes.size(); ++i) {
        if (HighBytes[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    // A first estimate, not a limit: a byte such as 0x80 takes three bytes in UTF-8, and the
    // string then grows.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    // Enough for any input, as each turn of the loop takes at least one byte and writes exactly
    // one.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> c = NextUtf8(utf8, i);
        const std::optional<unsigned char> byte = c ? UnicodeToCp1252(*c) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return out;
}

}  // namespace quorvane
