// SPDX-License-Identifier: MIT

#pragma once

// The line rules of a log file read as records, written out plainly, one byte at a time
// and without a LineFile, for the tests and fuzz targets that check the reader's own
// road against them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::test {

// The tick value of a tick field read digit by digit: trailing spaces cut, then every
// character a hexadecimal digit of either case (0 for the field otherwise), the value
// taken modulo 2^32 as a signed number.
inline std::int32_t TicksByTheRules(std::string_view field) {
    while (!field.empty() && field.back() == ' ') {
        field.remove_suffix(1);
    }
    std::uint32_t value = 0;
    for (const char c : field) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        std::uint32_t digit = 0;
        if (upper >= '0' && upper <= '9') {
            digit = static_cast<std::uint32_t>(upper - '0');
        } else if (upper >= 'A' && upper <= 'F') {
            digit = static_cast<std::uint32_t>(upper - 'A' + 10);
        } else {
            return 0;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::int32_t>(value);
}

// One record as the rules cut it: its padded text and the bytes of the file it took.
struct RuleRecord {
    std::string Text;
    std::int64_t Bytes = 0;
};

// True when a line feed alone ends the lines of `bytes`: their first 64 KiB hold a line
// feed, and no CR LF.
inline bool LineFeedEndsLinesByTheRules(std::string_view bytes) {
    const std::string_view window = bytes.substr(0, std::size_t{64} * 1024);
    return window.find('\n') != std::string_view::npos &&
           window.find("\r\n") == std::string_view::npos;
}

// The records of `bytes`, each `length` characters: cut at CR LF (and at LF alone where
// LineFeedEndsLinesByTheRules says so), at a Ctrl-Z ending a line, or at the end; tabs
// expanded to stops every 8 columns; the rest of a long line dropped, up to and
// including its line end or a Ctrl-Z; the file ends at a Ctrl-Z where a line would begin.
inline std::vector<RuleRecord> LineRecordsByTheRules(std::string_view bytes,
                                                     std::size_t length = 128) {
    constexpr char CtrlZ = '\x1A';
    const bool lineFeedEnds = LineFeedEndsLinesByTheRules(bytes);
    // The bytes of a line end at `i`: 2 for CR LF, 1 for a lone LF where it ends lines.
    const auto lineEndAt = [&](std::size_t i) -> std::size_t {
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') {
            return 2;
        }
        return lineFeedEnds && bytes[i] == '\n' ? 1 : 0;
    };
    std::vector<RuleRecord> records;
    std::size_t pos = 0;
    while (pos < bytes.size() && bytes[pos] != CtrlZ) {
        std::string text(length, ' ');
        std::size_t column = 0;
        std::size_t i = pos;
        bool lineEnded = false;
        while (column < length && i < bytes.size()) {
            if (const std::size_t end = lineEndAt(i); end != 0) {
                i += end;
                lineEnded = true;
                break;
            }
            if (bytes[i] == CtrlZ) {
                break;  // consumed below, as the end of the line
            }
            if (bytes[i] == '\t') {
                column = std::min((column / 8 + 1) * 8, length);
            } else {
                text[column++] = bytes[i];
            }
            ++i;
        }
        if (!lineEnded) {
            while (i < bytes.size()) {
                if (const std::size_t end = lineEndAt(i); end != 0) {
                    i += end;
                    break;
                }
                if (bytes[i++] == CtrlZ) {
                    break;
                }
            }
        }
        records.push_back({text, static_cast<std::int64_t>(i - pos)});
        pos = i;
    }
    return records;
}

// The padded 128-character records of `bytes`, as LineRecordsByTheRules cuts them.
inline std::vector<std::string> RecordsByTheRules(std::string_view bytes) {
    std::vector<std::string> texts;
    for (RuleRecord& record : LineRecordsByTheRules(bytes)) {
        texts.push_back(std::move(record.Text));
    }
    return texts;
}

}  // namespace quorvane::test
