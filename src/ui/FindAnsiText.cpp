/*
 * Converts text to and from cp1252 with one table, searched by value for encoding and indexed by
 * position for decoding. No character appears twice, so every byte survives decoding and encoding
 * again.
 */
#include "ui/FindAnsiText.h"

#include <array>
#include <cstdint>

namespace quorvane::ui {

namespace {

// The characters of the bytes 0x80 to 0x9F; the undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

std::optional<char> AnsiByte(QChar c) {
    const char16_t code = c.unicode();
    // These codes equal their bytes. U+0080 to U+009F go to the table instead, which holds U+0081
    // but not U+0080.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code) {
            // U+2022 stands at index 21, giving 0x95.
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Works by UTF-16 unit: a character above U+FFFF arrives as two surrogates, neither in the
    // table, so the text is refused.
    for (const QChar c : text) {
        const std::optional<char> byte = AnsiByte(c);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

QString FromAnsi(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        // Plain char may be signed; unsigned, 0x80 stays 128 and indexes entry 0.
        const auto code = static_cast<std::uint8_t>(byte);
        if (code >= 0x80 && code < 0xA0) {
            text.append(QChar(kHighControls[code - 0x80]));
        } else {
            text.append(QChar(static_cast<char16_t>(code)));
        }
    }
    return text;
}

}  // namespace quorvane::ui
