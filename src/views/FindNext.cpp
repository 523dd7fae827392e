// SPDX-License-Identifier: MIT

#include "views/FindNext.h"

#include "model/EntryStore.h"
#include "model/FixedText.h"
#include "model/Simd.h"

namespace quorvane {

namespace {

// Searches event texts for one needle, with the letters a to z in either case unless
// case matters. The texts themselves are never copied or folded.
class EventSearch {
  public:
    EventSearch(std::string_view needle, bool matchCase) : pattern_(needle, !matchCase) {}

    // True when the needle occurs in text[0, size); an empty needle matches nothing.
    // Reads up to simd::ScanOverRead bytes past the end, as a stored entry allows.
    bool Matches(const char* text, std::size_t size) const {
        return simd::Contains(text, size, pattern_.Get());
    }

  private:
    simd::TextPattern pattern_;
};

}  // namespace

void FindNext(const Context& ctx) {
    MainState& state = ctx.state;
    LogEntryList& view = state.ViewQueue;

    if (const RowNumber selected = ctx.window.SelectedRow(); !selected.IsNone()) {
        state.SearchRow = selected;
    }
    const std::int64_t count = static_cast<std::int64_t>(view.Count());
    if (count == 0) {
        state.SearchRow = RowNumber();
        ctx.window.Beep();
        return;
    }

    const bool down = ctx.program.FindDirection[0] == 'D';
    // Leading spaces of the search text count; trailing ones do not.
    EventSearch search(ctx.program.FindText.Trimmed(), ctx.program.MatchCase != 0);
    std::int64_t row = state.SearchRow.Value();
    bool found = false;
    {
        // The rows are read in place; ViewQueue's Buffer is left at the last one read.
        InPlaceReading rows(view);
        // The references and the store are taken once: the search in between is a call
        // the compiler cannot see through, which would otherwise reload them every row.
        const EntryRef* refs = rows.References().data();
        const EntryStore& entries = rows.Entries();
        std::int64_t lastRead = 0;
        for (;;) {
            if (down) {
                ++row;
                if (row > count) {
                    row = 0;
                    break;
                }
            } else {
                --row;
                if (row == 0) {
                    break;
                }
                if (row < 0 || row > count) {
                    row = count;  // from row 0, or a kept row the list no longer has: the last row
                }
            }
            // The stored text without its padding: the needle has no trailing spaces, so
            // wherever it occurs in the padded field it lies within these bytes.
            lastRead = row;
            const EventText event = entries.Read(refs[row - 1]).Event;
            if (search.Matches(event.data(), event.size())) {
                found = true;
                break;
            }
        }
        if (lastRead != 0) {
            rows.ReadUpTo(RowNumber(lastRead));
        }
    }
    state.SearchRow = RowNumber(row);
    if (found) {
        ctx.window.SelectRow(state.SearchRow);
    } else {
        ctx.window.Beep();
    }
}

}  // namespace quorvane
