#pragma once

// The line rules of a log file read as records of 128 characters, written out plainly
// and without a LineFile, for the tests and fuzz targets that check the reader's own
// road against them.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::test {

// The padded records of `bytes`: cut at CR LF, at a Ctrl-Z ending a line, or at the end;
// tabs expanded to stops every 8 columns; the rest of a long line dropped; the file ends
// at a Ctrl-Z where a line would begin.
inline std::vector<std::string> RecordsByTheRules(std::string_view bytes) {
    constexpr std::size_t Length = 128;
    constexpr char CtrlZ = '\x1A';
    std::vector<std::string> records;
    std::size_t pos = 0;
    while (pos < bytes.size() && bytes[pos] != CtrlZ) {
        std::string record;
        while (pos < bytes.size()) {
            const char c = bytes[pos++];
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') {
                ++pos;
                break;
            }
            if (c == CtrlZ) {
                break;
            }
            if (c == '\t') {
                record.resize(std::min((record.size() / 8 + 1) * 8, Length), ' ');
            } else if (record.size() < Length) {
                record += c;
            }
        }
        record.resize(Length, ' ');
        records.push_back(record);
    }
    return records;
}

}  // namespace quorvane::test
