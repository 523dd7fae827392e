#include "views/FindNext.h"

#include <cstring>
#include <string>

#include "model/FixedText.h"

namespace quorvane {

namespace {

// Upper-cases a to z only, without a branch per byte so the loop runs in vector
// registers.
void FoldInto(const char* from, std::size_t size, char* to) {
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(from[i]);
        const unsigned char isLower = static_cast<unsigned char>(c - 'a') < 26 ? 1 : 0;
        to[i] = static_cast<char>(c - (isLower << 5));
    }
}

// A plain search for a contiguous run of bytes; the needle is not empty.
bool Occurs(const char* haystack, std::size_t haystackSize, std::string_view needle) {
#if defined(__GLIBC__)
    return memmem(haystack, haystackSize, needle.data(), needle.size()) != nullptr;
#else
    // Without memmem: find each candidate first byte with memchr, then compare the rest.
    const char* p = haystack;
    const char* last = haystack + (haystackSize - needle.size());
    while (p <= last) {
        const void* hit = std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1);
        if (hit == nullptr) {
            return false;
        }
        p = static_cast<const char*>(hit);
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0) {
            return true;
        }
        ++p;
    }
    return false;
#endif
}

// Searches event texts for one needle. With case ignored the needle is folded once and
// each text is folded into a local copy before the plain search.
class EventSearch {
  public:
    EventSearch(std::string_view needle, bool matchCase)
        : matchCase_(matchCase), needle_(matchCase ? std::string(needle) : UpperAscii(needle)) {}

    bool Matches(const char* text, std::size_t size) {
        if (needle_.empty() || needle_.size() > size) {
            return false;  // an empty search text matches nothing
        }
        if (matchCase_) {
            return Occurs(text, size, needle_);
        }
        if (size > sizeof folded_) {
            std::string copy(text, size);
            FoldInto(copy.data(), size, copy.data());
            return Occurs(copy.data(), size, needle_);
        }
        FoldInto(text, size, folded_);
        return Occurs(folded_, size, needle_);
    }

  private:
    bool matchCase_;
    std::string needle_;
    char folded_[FixedText<200>::Length];
};

}  // namespace

bool ContainsText(std::string_view haystack, std::string_view needle, bool matchCase) {
    EventSearch search(needle, matchCase);
    return search.Matches(haystack.data(), haystack.size());
}

void FindNext(const Context& ctx) {
    MainState& state = ctx.state;
    RecordList<LogEntry>& view = state.ViewQueue;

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
    std::int64_t examined = 0;  // the last row read, where ViewQueue's Buffer is left
    bool found = false;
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
        examined = row;
        const LogEntry& entry = view.At(RowNumber(row));
        if (search.Matches(entry.Event.data(), FixedText<200>::Length)) {
            found = true;
            break;
        }
    }
    // The rows are read in place; Buffer and Current end as a walk with Get leaves them.
    if (examined != 0) {
        view.Get(RowNumber(examined));
    }
    state.SearchRow = RowNumber(row);
    if (found) {
        ctx.window.SelectRow(state.SearchRow);
    } else {
        ctx.window.Beep();
    }
}

}  // namespace quorvane
