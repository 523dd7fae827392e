// SPDX-License-Identifier: MIT

// The views on made-up lists: filters, sorts and searches, each checked against the
// plain version of its rule. The entries are drawn from few values, so that keys tie,
// durations sit at the delay threshold and "fail" turns up in any case at any place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteReader.h"
#include "Core.h"
#include "FuzzTarget.h"
#include "Reference.h"
#include "Require.h"
#include "model/ErrorCodes.h"
#include "support/ContainsText.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"

namespace quorvane::fuzz {

namespace {

constexpr std::size_t EventLength = EventField::Length;

std::int64_t MakeTime(ByteReader& in) {
    static constexpr std::array<std::int64_t, 8> Common = {0,   1,         2,         100,
                                                           101, 8'640'000, 8'640'001, -1};
    return in.Bool() ? Common[in.Choice(Common.size())] : in.Integer<std::int32_t>();
}

Duration MakeDuration(ByteReader& in) {
    static constexpr std::array<std::int64_t, 8> Common = {0,     2499, 2500, 2501,
                                                           -2500, 1,    -1,   999'999'999};
    return Duration::FromTenThousandths(in.Bool() ? Common[in.Choice(Common.size())]
                                                  : in.Integer<std::int32_t>());
}

// A text made of pieces of "fail" in any case and other bytes, placed anywhere.
std::string MakeText(ByteReader& in, std::size_t maxLength) {
    static constexpr std::string_view Pieces[] = {"FAIL", "fail", "FaIl", "fai",  "ail",
                                                  "F",    "a",    " ",    "\xe9", "LoadFailed"};
    std::string text;
    const std::size_t start = in.Choice(maxLength + 1);
    text.assign(start, ' ');
    while (text.size() < maxLength && !in.Empty()) {
        const std::uint8_t choice = in.Byte();
        if (choice == 0) {
            break;
        }
        if (choice < 64) {
            text += Pieces[choice % std::size(Pieces)];
        } else {
            text += static_cast<char>(in.Byte());
        }
    }
    text.resize(std::min(text.size(), maxLength));
    return text;
}

void CheckTexts(ByteReader& in) {
    const std::string haystack = MakeText(in, 300);
    const std::string needle = MakeText(in, 24);
    const bool matchCase = in.Bool();
    Require(ContainsText(haystack, needle, matchCase ? LetterCase::Matched : LetterCase::Folded) ==
                reference::Contains(haystack, needle, matchCase),
            "ContainsText finds what a plain search finds");
}

}  // namespace

}  // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    ByteReader in(data, size);
    CheckTexts(in);

    Core core;
    const std::size_t count = in.Choice(40);
    for (std::size_t i = 0; i < count; ++i) {
        LogEntry& entry = core.state.LogQueue.Buffer;
        entry.Time = MakeTime(in);
        entry.Duration = MakeDuration(in);
        entry.Event.Assign(MakeText(in, EventLength));
        Require(core.state.LogQueue.Append() == error::None, "an entry is stored");
        Require(PassesFailureTest(entry) == reference::PassesFailure(entry),
                "the failure test finds FAIL where a plain search does");
    }

    // Commands in any order, as a person may press them; a few dozen keep each run short.
    for (int command = 0; command < 48 && !in.Empty(); ++command) {
        switch (in.Choice(4)) {
            case 0:
                CheckedApplyFilters(core, in.Integer<std::int8_t>(), in.Integer<std::int8_t>());
                break;
            case 1:
                CheckedSort(core, static_cast<std::int16_t>(in.Choice(5)));
                break;
            case 2: {
                const std::string text = MakeText(in, 22);
                const bool down = in.Bool();
                CheckedFind(core, text, down, in.Bool());
                break;
            }
            default:
                // A press on a row of the list, or below its last entry.
                core.window.SelectRow(RowNumber(in.Integer<std::int8_t>()));
                break;
        }
    }
    return 0;
}
