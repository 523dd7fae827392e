// SPDX-License-Identifier: MIT

#include "win32/WideText.h"

#include "model/Cp1252.h"
#include "win32/WinApi.h"

namespace quorvane::win32 {

namespace {

// Converts between code page 1252 bytes and UTF-16, one character per byte. DisplayText and
// NoticeText share AppendShown, which puts this character in place of controls, so their results
// can't be turned back into the original bytes; WideOf leaves controls alone for that reason.
constexpr wchar_t Replacement = 0xFFFD;

wchar_t CharOf(unsigned char byte) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    return static_cast<wchar_t>(Cp1252ToUnicode(byte));
}

// Tests the converted character, not the byte: byte 0x80 is the euro sign, U+20AC, and so is not
// taken for a C1 control.
bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendShown(std::wstring& out, unsigned char byte) {
    const wchar_t c = CharOf(byte);
    out.push_back(IsControl(c) ? Replacement : c);
}

}  // namespace

std::wstring DisplayText(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        AppendShown(out, static_cast<unsigned char>(byte));
    }
    return out;
}

std::wstring NoticeText(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte == '|' || byte == '\r' || byte == '\n') {
            out.push_back(L'\n');
            // Skips the LF of a CR LF pair, so "a\r\nb" gives two lines; "\n\r" still gives two
            // breaks.
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            AppendShown(out, static_cast<unsigned char>(byte));
        }
    }
    return out;
}

std::wstring WideOf(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        out.push_back(CharOf(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::optional<std::string> Cp1252Of(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        // One character without a byte fails the whole text, so a caller never gets a partly
        // converted string.
        const std::optional<unsigned char> byte = UnicodeToCp1252(static_cast<char32_t>(c));
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::wstring WindowText(void* window) {
    const HWND hwnd = static_cast<HWND>(window);
    // The reported length leaves out the terminating null that GetWindowTextW writes, hence the
    // extra 1. That length may exceed the real one, so the text is cut afterwards to what was
    // copied, or to nothing on 0.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

}  // namespace quorvane::win32
