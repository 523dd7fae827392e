// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The program keeps its texts as bytes of the Windows ANSI code page 1252. These convert
// them where they meet Unicode: the display, and the names of a UTF-8 file system.

// One byte as a Unicode character. The five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte of a Unicode character; nothing when the code page has none for it.
std::optional<unsigned char> UnicodeToCp1252(char32_t c);

// True when every byte is below 0x80: the text reads the same in code page 1252, UTF-8
// and any other ASCII-based character set.
bool IsAscii(std::string_view text);

std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 text as code page 1252; a character without a byte there, or a malformed
// sequence, becomes `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

}  // namespace quorvane
