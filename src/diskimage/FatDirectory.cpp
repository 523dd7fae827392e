// SPDX-License-Identifier: MIT

#include "diskimage/FatDirectory.h"

#include <algorithm>
#include <array>

#include "diskimage/ImageBytes.h"
#include "model/Cp1252.h"

namespace quorvane::diskimage {

namespace {

// Turns the raw bytes of a FAT directory into a list of files and folders. ParseDirectory walks
// the 32-byte records in order, and one LongName gathers the long name parts that come before an
// 8.3 entry. When that entry arrives, Finish checks the parts against its checksum; if they do not
// fit, the name is built from the 8.3 field. The gathered state must be reset after a record that
// breaks the sequence, or a name could pass to the wrong file.
constexpr std::size_t EntryLength = 32;
constexpr std::uint8_t AttrVolume = 0x08;
constexpr std::uint8_t AttrLongName = 0x0f;
constexpr unsigned char Deleted = 0xe5;
// A first byte of 05 stands for E5 in a name, E5 marking a deleted entry.
constexpr unsigned char KanjiE5 = 0x05;
// Windows NT's marks for an 8.3 name shown in lower case, in the entry's byte 12.
constexpr unsigned char LowerBase = 0x08;
constexpr unsigned char LowerExtension = 0x10;
// The parts of a long name hold 13 UTF-16 units each, at these offsets of the entry.
constexpr std::array<std::size_t, 13> LongNameUnits = {1,  3,  5,  7,  9,  14, 16,
                                                       18, 20, 22, 24, 28, 30};
constexpr unsigned MaxLongNameParts = 20;

// Rotates the sum right by one bit before adding each byte, modulo 256. For a field starting "AB"
// it is 41 hex, then a0 + 42 = e2.
std::uint8_t Checksum(const unsigned char* field) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + field[i]);
    }
    return sum;
}

// Three bytes are enough, as the input is a single 16-bit unit with surrogates already replaced.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

std::string Part(const unsigned char* field, std::size_t length, bool lower) {
    std::size_t n = length;
    while (n > 0 && field[n - 1] == ' ') {
        --n;
    }
    std::string text(reinterpret_cast<const char*>(field), n);
    if (lower) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    return text;
}

std::string ShownShortName(const unsigned char* entry, bool lowerBase, bool lowerExtension) {
    std::string name = Part(entry, 8, lowerBase);
    if (!name.empty() && entry[0] == KanjiE5) {
        name[0] = static_cast<char>(Deleted);
    }
    const std::string extension = Part(entry + 8, 3, lowerExtension);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return name;
}

// A long name being gathered: its parts come last part first, each numbered.
struct LongName {
    std::array<std::array<std::uint16_t, 13>, MaxLongNameParts> parts{};
    unsigned count = 0;     // parts the name has
    unsigned expected = 0;  // the number of the next part, 0 when none is awaited
    std::uint8_t checksum = 0;

    void Reset() { count = expected = 0; }

    // A name of three parts comes numbered 3 (with the 40 hex mark), 2, 1, and `expected` falls
    // from 3 to 0. A part out of turn or with another checksum drops the whole name.
    void Take(const unsigned char* entry) {
        const unsigned order = entry[0] & 0x1fu;
        if ((entry[0] & 0x40) != 0) {
            count = order;
            expected = order;
            checksum = entry[13];
            if (order == 0 || order > MaxLongNameParts) {
                Reset();
                return;
            }
        }
        if (expected == 0 || order != expected || entry[13] != checksum) {
            Reset();
            return;
        }
        for (std::size_t i = 0; i < LongNameUnits.size(); ++i) {
            parts[order - 1][i] = LittleEndian16(entry + LongNameUnits[i]);
        }
        --expected;
    }

    // The gathered name when it is whole and belongs to the 8.3 entry `field`.
    bool Finish(const unsigned char* field, std::string& name) const {
        if (count == 0 || expected != 0 || Checksum(field) != checksum) {
            return false;
        }
        std::string utf8;
        for (unsigned p = 0; p < count; ++p) {
            for (const std::uint16_t unit : parts[p]) {
                if (unit == 0 || unit == 0xffff) {
                    // Raising p to count ends the outer loop as well as this one.
                    p = count;
                    break;
                }
                // Surrogates have no place in code page 1252 and become "?" there.
                AppendUtf8(utf8, unit >= 0xd800 && unit < 0xe000 ? '?' : unit);
            }
        }
        name = Utf8ToCp1252(utf8);
        // An empty result sends ParseDirectory back to the 8.3 name.
        return !name.empty();
    }
};

}  // namespace

// Clamps each field so that damaged values still give a usable time: a zero date becomes 1 January
// 1980. Date 24ab hex with time 6daa hex gives 11 May 1998, 13:45:20, the seconds being stored
// halved.
platform::LocalDateTime DosDateTime(std::uint16_t date, std::uint16_t time) {
    const auto clamp = [](int value, int low, int high) { return std::clamp(value, low, high); };
    platform::LocalDateTime when;
    when.Year = 1980 + (date >> 9);
    when.Month = clamp((date >> 5) & 0x0f, 1, 12);
    when.Day = clamp(date & 0x1f, 1, 31);
    when.Hour = clamp(time >> 11, 0, 23);
    when.Minute = clamp((time >> 5) & 0x3f, 0, 59);
    when.Second = clamp((time & 0x1f) * 2, 0, 58);
    return when;
}

// Keeps the stored case, unlike the name shown, since DiskImage::Resolve builds its paths from it.
std::string ShortNameOf(const unsigned char* field) {
    return ShownShortName(field, false, false);
}

std::vector<FatEntry> ParseDirectory(std::span<const unsigned char> bytes) {
    std::vector<FatEntry> entries;
    LongName longName;
    for (std::size_t at = 0; at + EntryLength <= bytes.size(); at += EntryLength) {
        const unsigned char* entry = bytes.data() + at;
        // A zero first byte marks the end of the directory, so the records after it are not looked
        // at.
        if (entry[0] == 0) {
            break;
        }
        const std::uint8_t attributes = entry[11];
        if (entry[0] == Deleted) {
            longName.Reset();
            continue;
        }
        if ((attributes & 0x3f) == AttrLongName) {
            longName.Take(entry);
            continue;
        }
        // Tested after the long name mark, whose 0f contains the volume bit and would be thrown
        // away here. The dot entries are the folder itself and its parent.
        if ((attributes & AttrVolume) != 0 || entry[0] == '.') {
            longName.Reset();
            continue;
        }
        FatEntry file;
        file.ShortName = ShortNameOf(entry);
        if (!longName.Finish(entry, file.Name)) {
            file.Name = ShownShortName(entry, (entry[12] & LowerBase) != 0,
                                       (entry[12] & LowerExtension) != 0);
        }
        // Keeps a used or rejected name from reaching the next entry.
        longName.Reset();
        file.Attributes = attributes & 0x37;
        file.Time = LittleEndian16(entry + 22);
        file.Date = LittleEndian16(entry + 24);
        file.Size = LittleEndian32(entry + 28);
        entries.push_back(std::move(file));
    }
    return entries;
}

}  // namespace quorvane::diskimage
