// SPDX-License-Identifier: MIT

#include "ui/TextCodes.h"

#include "model/Cp1252.h"

namespace quorvane::ui {

namespace {

// Converts between code page 1252 bytes and Qt strings, one character at a time. Both display
// functions pass ordinary bytes through AppendShown, which masks controls; NoticeText takes out
// the line breaks first. ToCp1252 goes the other way and gives up at the first character without a
// byte.
constexpr char16_t Replacement = 0xFFFD;

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendShown(QString& out, unsigned char byte) {
    const char16_t c = Cp1252ToUnicode(byte);
    // The test is on the converted character, not the byte: 0x80 becomes U+20AC and is kept, while
    // 0x81 stays U+0081 and is replaced.
    out.append(QChar(IsControl(c) ? Replacement : c));
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    return static_cast<char16_t>(quorvane::Cp1252ToUnicode(byte));
}

QString DisplayText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        AppendShown(out, static_cast<unsigned char>(byte));
    }
    return out;
}

QString NoticeText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte == '|' || byte == '\r') {
            out.append(QLatin1Char('\n'));
            // Skips the LF of a pair, so "\r\n" gives one break but "|\n" gives two.
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else if (byte == '\n') {
            out.append(QLatin1Char('\n'));
        } else {
            AppendShown(out, static_cast<unsigned char>(byte));
        }
    }
    return out;
}

std::optional<std::string> ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar qc : text) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(qc.unicode());
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace quorvane::ui
