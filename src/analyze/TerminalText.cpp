// SPDX-License-Identifier: MIT

#include "analyze/TerminalText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "model/Cp1252.h"
#include "model/Simd.h"

namespace quorvane::analyze {

namespace {

// Turns code page 1252 log text and outside UTF-8 into text a terminal can show. Log text first
// goes through DisplayUtf8, which masks controls, and then through FromUtf8, which re-encodes it
// with iconv; AppendFromLog skips both steps for printable ASCII. The constructor settles the mode
// once: while converter_ is null, FromUtf8 hands back its input unchanged. FromUtf8 does no
// masking itself, so outside text has to pass SafeUtf8 first.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsUtf8Name(std::string_view codeset) {
    return codeset.empty() || codeset == "UTF-8" || codeset == "utf-8" || codeset == "utf8" ||
           codeset == "UTF8";
}

iconv_t Converter(void* handle) {
    return static_cast<iconv_t>(handle);
}

}  // namespace

std::string DisplayUtf8(std::string_view cp1252) {
    // Most texts are printable ASCII, which stays as it is.
    if (TerminalText::ShowsAsIs(cp1252)) {
        return std::string(cp1252);
    }
    std::string out;
    out.reserve(cp1252.size() + 8);
    for (const char byte : cp1252) {
        const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(byte));
        // Tested on the Unicode value, not the byte: many bytes from 0x80 to 0x9F are printable in
        // code page 1252, such as 0x80, the euro sign.
        if (IsControl(c)) {
            out += Replacement;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += Cp1252ToUtf8(std::string_view(&byte, 1));
        }
    }
    return out;
}

std::string SafeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, and 0xF5 upward would pass
        // U+10FFFF, so they get length 0 like a stray continuation byte.
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // Keeps the lead byte's payload bits; each continuation byte adds six more. E2 82 AC gives
        // 0x2, then 0x82, then 0x20AC.
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // Checked before the loop below, so a sequence cut off by the end of the text is never
        // read past it.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        valid = valid && !(length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
                !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
        if (!valid) {
            out += Replacement;
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and then "A".
            ++i;
        } else if (IsControl(c)) {
            out += Replacement;
            i += length;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    return out;
}

TerminalText::TerminalText(const std::string& codeset) {
    if (IsUtf8Name(codeset)) {
        return;
    }
    const iconv_t handle = ::iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
    if (handle != reinterpret_cast<iconv_t>(-1)) {
        converter_ = handle;
    }
}

TerminalText::~TerminalText() {
    if (converter_ != nullptr) {
        ::iconv_close(Converter(converter_));
    }
}

std::string TerminalText::LocaleCodeset() {
    const char* name = ::nl_langinfo(CODESET);
    return name != nullptr ? name : "";
}

bool TerminalText::ShowsAsIs(std::string_view cp1252) {
    return simd::AllPrintableAscii(cp1252.data(), cp1252.size());
}

void TerminalText::AppendFromLog(std::string& out, std::string_view cp1252) const {
    // Printable ASCII is the same in every character set a terminal uses.
    if (TerminalText::ShowsAsIs(cp1252)) {
        out.append(cp1252);
    } else {
        out += FromLog(cp1252);
    }
}

std::string TerminalText::FromUtf8(std::string_view utf8) const {
    if (converter_ == nullptr) {
        return std::string(utf8);
    }
    // The converter is shared by all calls, so the call with null buffers returns it to its
    // initial state before new text goes in.
    const iconv_t handle = Converter(converter_);
    ::iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = ::iconv(handle, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means the buffer is full: iconv has moved `in` past what it converted, and
        // the next round continues there.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // No form of this character in the terminal's set: one "?" for it, then on
            // past the rest of its UTF-8 bytes.
            out += '?';
            ++in;
            --inLeft;
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    return out;
}

}  // namespace quorvane::analyze
