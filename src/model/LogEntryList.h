// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "model/EntryStore.h"
#include "model/ErrorCodes.h"
#include "model/LogEntry.h"
#include "model/MergeSort.h"
#include "model/RowNumber.h"
#include "model/TextSort.h"

namespace quorvane {

// The list of log entries (LogQueue and ViewQueue).
//
// What it shares with RecordList (model/RecordList.h): one record Buffer, Current, the
// operations Clear, ClearKeepingMemory, Append, AppendCopy, Get, Put and Reserve with the
// same results and codes (0, 30 "Entry Not Found", 8 "Insufficient Memory"), and an order
// that is an array of references, so a sort moves references, not entries. Its sorts
// are by a key taken once from each entry (SortByKey, SortByText, SortByNumber), not by
// a comparison of two entries, which would read both for every comparison.
//
// Why it differs: a log holds many thousands of entries, each a fixed-size padded
// record most of whose event text is padding. So the entries are kept compact in an
// EntryStore (their event texts without padding) and the order is an array of 4-byte
// references into it. Buffer is the full padded record; At gives a light view of
// a stored entry (EntryView, by value), which converts to the padded record on request.
// The reader appends without Buffer (AppendText, PutDurationInPlace), the sort by a
// column takes each entry's key once (SortByKey), and the shown list refers to the
// log's entries instead of copying them (ReferToEntriesOf, AppendReference): both then
// share one store. A shown list of every entry in log order shares the log's order array
// too (ShowAllOf), until one of the two changes its order. A list rewrites a stored entry in place
// only while no other list shares its store; otherwise Put stores the new values as a new entry for
// this list alone, so no list ever changes what another one holds. Reading entries in place leaves
// Buffer and Current alone; InPlaceReading (below) brings them, when it ends, to where reading
// through Buffer would have left them.
class LogEntryList {
  public:
    LogEntry Buffer{};

    LogEntryList() = default;
    // A copy shares the order array (and the entries) as ShowAllOf does; a move takes
    // them over.
    LogEntryList(const LogEntryList& other);
    LogEntryList& operator=(const LogEntryList& other);
    LogEntryList(LogEntryList&& other) noexcept;
    LogEntryList& operator=(LogEntryList&& other) noexcept;
    ~LogEntryList() = default;

    RowNumber Current() const { return current_; }
    std::size_t Count() const { return refs_->size(); }

    // Removes all entries and gives their memory back; Buffer keeps its contents.
    void Clear();
    // Removes all entries like Clear, but keeps the capacity of the order array and, when no
    // other list shares them, the stored entries' blocks: a list refilled at once reuses
    // memory it already has instead of having the system hand out fresh pages.
    void ClearKeepingMemory();

    // Gives back the memory that ClearKeepingMemory kept and the entries now held do not
    // need: the order array's beyond capacity for `entries` entries (at least Count()), and
    // the blocks that hold no entry. A list refilled with fewer entries than before
    // then holds no more than it needs. Without memory to move the order array into a
    // smaller one, it keeps its capacity.
    void KeepCapacityFor(std::size_t entries) noexcept;

    // Adds a copy of Buffer after the last entry and makes it current.
    [[nodiscard]] int Append() { return AppendCopy(Buffer); }
    // Adds a copy of record after the last entry and makes it current; Buffer is left
    // as it is.
    [[nodiscard]] int AppendCopy(const LogEntry& record);

    // Copies entry `row` into Buffer and makes it current. Out of range: 30, Buffer
    // unchanged; row 0 also sets Current to 0.
    [[nodiscard]] int Get(RowNumber row);
    // Overwrites the current entry with a copy of Buffer.
    [[nodiscard]] int Put();

    // Put for a caller that knows that only Buffer.Duration has changed since the current
    // entry was appended, read or written. The result is that of Put.
    [[nodiscard]] int PutDuration();

    // For a reader that builds entries without Buffer: adds an entry of `time`, a zero
    // Duration, Timed as `timed` says and the event text `text` followed by `more`
    // (together at most 200 bytes, no trailing spaces) after the last entry and makes it
    // current, as AppendCopy of that record would; Buffer is left as it is.
    [[nodiscard]] [[gnu::always_inline]] int AppendText(std::int64_t time, bool timed,
                                                        std::string_view text,
                                                        std::string_view more) {
        return AppendEntry(time, Duration(), timed, text, more);
    }
    // Overwrites the duration of the current entry where it lies, when that is all Put
    // of the entry with this duration would do (this list alone reads its store and the
    // value fits the entry's space): true then. Otherwise false, and nothing is changed.
    [[nodiscard]] bool PutDurationInPlace(Duration duration) {
        return IsValid(current_) && store_.use_count() == 1 &&
               store_->RewriteDurationInPlace((*refs_)[Index(current_)], duration);
    }

    // Read access to the entry at a 1-based row, for the list display and the analyzer,
    // which read many entries without disturbing Buffer or Current. A routine of the
    // window that reads entries in place does so through InPlaceReading (below).
    EntryView At(RowNumber row) const { return store_->Read((*refs_)[Index(row)]); }

    // Reserves space for `count` entries in the order array, so that appending them does
    // not reallocate it. 8 when there is no memory for it.
    [[nodiscard]] int Reserve(std::size_t count);

    // Empties this list (keeping its capacity, as ClearKeepingMemory) and makes it refer to
    // the entries of `other`, which AppendReference then adds without copying them.
    void ReferToEntriesOf(const LogEntryList& other);
    // Empties this list and makes it hold every entry of `other` in other's order, with
    // no row current: both lists then share the entries and the order array, which costs
    // no memory, until either of them changes its order (which then takes a copy of its
    // own first) or is emptied.
    void ShowAllOf(const LogEntryList& other);
    // Adds the entry `ref` of the list given to ReferToEntriesOf after the last entry
    // and makes it current.
    [[nodiscard]] int AppendReference(EntryRef ref) {
        std::vector<EntryRef>* order = OwnOrder();
        if (order == nullptr) {
            return error::InsufficientMemory;
        }
        try {
            order->push_back(ref);
        } catch (const std::bad_alloc&) {
            return error::InsufficientMemory;
        }
        current_ = RowNumber(static_cast<std::int64_t>(order->size()));
        return error::None;
    }
    // Adds every entry of `refs` in turn, as AppendReference; all or nothing.
    [[nodiscard]] int AppendReferences(const std::vector<EntryRef>& refs);

    // Reorders the entries stably by a key taken once from each entry: keyOf(store, ref)
    // gives it, as a small struct with an EntryRef member `ref`; `less` compares two
    // keys. The keys are sorted with the references they came from, which then make the
    // new order; a list already in order, or in the reverse order, is seen as such in
    // one pass and put in order in place, and one made of long runs in order has them
    // merged (AdaptiveMergeSort). 8 when there is no memory for the sort; the order is
    // then as it was.
    template <class KeyOf, class Less>
    [[nodiscard]] int SortByKey(KeyOf keyOf, Less less) {
        using Key = decltype(keyOf(std::declval<const EntryStore&>(), EntryRef{}));
        const std::size_t count = Count();
        if (count < 2) {
            return error::None;
        }
        if (SortInOnePass(keyOf, less)) {
            return error::None;
        }
        const std::unique_ptr<Key[]> keys(new (std::nothrow) Key[count]);
        if (keys == nullptr) {
            return error::InsufficientMemory;
        }
        const std::vector<EntryRef>& refs = *refs_;
        for (std::size_t i = 0; i < count; ++i) {
            keys[i] = keyOf(*store_, refs[i]);
            keys[i].ref = refs[i];
        }
        if (!AdaptiveMergeSort(keys.get(), count, less)) {
            return error::InsufficientMemory;
        }
        // An order shared with another list is copied only now, once the keys are sorted
        // (and their scratch array given back).
        std::vector<EntryRef>* order = OwnOrder();
        if (order == nullptr) {
            return error::InsufficientMemory;
        }
        for (std::size_t i = 0; i < count; ++i) {
            (*order)[i] = keys[i].ref;
        }
        return error::None;
    }

    // Reorders the entries stably by their event texts as the padded fields compare
    // (byte by byte as unsigned codes, trailing spaces not counting), then by
    // tieOf(entry), an unsigned number taken from the entry (EntryView); Descending
    // reverses both. Entries equal in both keep their previous order. 8 when there is no
    // memory for the sort; the order is then as it was.
    template <bool Descending, class TieOf>
    [[nodiscard]] int SortByText(TieOf tieOf) {
        struct Source {
            const EntryStore& Store;
            const TieOf& TieOfEntry;
            std::string_view Text(EntryRef ref) const { return Store.Read(ref).Event.Trimmed(); }
            std::uint64_t Tie(EntryRef ref) const { return TieOfEntry(Store.Read(ref)); }
            [[gnu::always_inline]] void Prefetch(EntryRef ref) const { Store.Prefetch(ref); }
        };
        if (Count() < 2) {
            return error::None;
        }
        std::vector<EntryRef>* order = OwnOrder();
        if (order == nullptr) {
            return error::InsufficientMemory;
        }
        const bool sorted =
            StableTextSort<Descending>(order->data(), order->size(), Source{Entries(), tieOf});
        return sorted ? error::None : error::InsufficientMemory;
    }

    // Reorders the entries stably by an unsigned number taken from each entry:
    // keyOf(store, ref) gives it; Descending sorts the numbers from the largest. A list
    // already in order, or in the reverse order, is put in order in one pass as by
    // SortByKey; any other is radix sorted (StableNumberSort). 8 when there is no memory
    // for the sort; the order is then as it was.
    template <bool Descending, class KeyOf>
    [[nodiscard]] int SortByNumber(KeyOf keyOf) {
        if (Count() < 2) {
            return error::None;
        }
        auto less = [](std::uint64_t a, std::uint64_t b) { return Descending ? b < a : a < b; };
        if (SortInOnePass(keyOf, less)) {
            return error::None;
        }
        struct Source {
            const EntryStore& Store;
            const KeyOf& KeyOfEntry;
            std::uint64_t Key(EntryRef ref) const { return KeyOfEntry(Store, ref); }
            [[gnu::always_inline]] void Prefetch(EntryRef ref) const { Store.Prefetch(ref); }
        };
        std::vector<EntryRef>* order = OwnOrder();
        if (order == nullptr) {
            return error::InsufficientMemory;
        }
        const bool sorted =
            StableNumberSort<Descending>(order->data(), order->size(), Source{*store_, keyOf});
        return sorted ? error::None : error::InsufficientMemory;
    }

    // The references in list order, and the store they refer to, for callers that read
    // many entries at once. The order changes only through the operations above.
    const std::vector<EntryRef>& References() const { return *refs_; }
    const EntryStore& Entries() const { return store_ ? *store_ : EmptyStore(); }

  private:
    // The sort by keyOf and less of a list whose keys are in order (nothing to do) or in
    // reverse order (the references reversed, and each group of equal keys reversed
    // back): true then, after one pass over the keys. False, with nothing changed, as
    // soon as the keys are found in neither order (or when an order shared with another
    // list, to be reversed, cannot be copied for lack of memory). A list in order is left
    // as it is, even shared.
    template <class KeyOf, class Less>
    bool SortInOnePass(KeyOf& keyOf, Less& less) {
        const EntryStore& store = *store_;
        bool ascending = true;
        bool descending = true;
        bool equal = false;
        const std::vector<EntryRef>& refs = *refs_;
        auto last = keyOf(store, refs[0]);
        for (std::size_t i = 1; i < refs.size(); ++i) {
            const auto key = keyOf(store, refs[i]);
            if (less(key, last)) {
                ascending = false;
            } else if (less(last, key)) {
                descending = false;
            } else {
                equal = true;
            }
            if (!ascending && !descending) {
                return false;
            }
            last = key;
        }
        if (ascending) {
            return true;
        }
        std::vector<EntryRef>* order = OwnOrder();
        if (order == nullptr) {
            return false;
        }
        if (!equal) {
            std::reverse(order->begin(), order->end());
            return true;
        }
        detail::ReverseRun(
            order->data(), order->size(), [&](EntryRef ref) { return keyOf(store, ref); }, less);
        return true;
    }

    bool IsValid(RowNumber row) const {
        return row.Value() >= 1 && static_cast<std::size_t>(row.Value()) <= Count();
    }
    static std::size_t Index(RowNumber row) { return static_cast<std::size_t>(row.Value() - 1); }
    static const EntryStore& EmptyStore();
    static const std::vector<EntryRef>& NoReferences();
    // The order array for this list alone to change: the one it has when no other list
    // shares it, else a new one (a copy of the shared one). Null without memory.
    // (Inline in the reader's loop, where the usual case is one test of `own_`.)
    [[nodiscard]] std::vector<EntryRef>* OwnOrder() {
        return own_ != nullptr ? own_ : MakeOwnOrder();
    }
    [[nodiscard]] std::vector<EntryRef>* MakeOwnOrder();
    // Empties the order array, keeping its capacity where this list alone holds it, else
    // letting go of it.
    void EmptyOrderKeepingCapacity();
    // Makes the list's order `order`, held by this list alone when `alone`.
    void TakeOrder(std::shared_ptr<std::vector<EntryRef>> order, bool alone);
    // Makes the store if there is none; false without memory.
    [[nodiscard]] bool HaveStore() { return store_ != nullptr || MakeStore(); }
    [[nodiscard]] bool MakeStore();
    // Inline in the reader's loop, where it runs for every line of the log.
    [[nodiscard]] [[gnu::always_inline]] int AppendEntry(std::int64_t time, Duration duration,
                                                         bool timed, std::string_view text,
                                                         std::string_view more = {}) {
        if (!HaveStore()) {
            return error::InsufficientMemory;
        }
        EntryRef ref = 0;
        if (!store_->Add(time, duration, timed, text, more, ref)) {
            return error::InsufficientMemory;
        }
        std::vector<EntryRef>* order = OwnOrder();
        bool added = order != nullptr;
        if (added) {
            try {
                order->push_back(ref);
            } catch (const std::bad_alloc&) {
                added = false;
            }
        }
        if (!added) {
            store_->TakeBackLast(ref);
            return error::InsufficientMemory;
        }
        current_ = RowNumber(static_cast<std::int64_t>(order->size()));
        return error::None;
    }

    std::shared_ptr<EntryStore> store_;
    // The references in list order; shared with another list by ShowAllOf (and null while
    // this list has none).
    std::shared_ptr<std::vector<EntryRef>> order_;
    // order_'s array while this list is known to hold it alone, else null (MakeOwnOrder
    // finds out). Whoever shares the array clears it in both lists.
    mutable std::vector<EntryRef>* own_ = nullptr;
    // What the list reads: order_'s array, or an empty one while it has none.
    const std::vector<EntryRef>* refs_ = &NoReferences();
    RowNumber current_;
};

// Reads the entries of a list in place (At, or References and Entries) and, when it
// ends, leaves the list's Buffer and Current where reading rows 1 to the last row read
// one by one with Get (or a fill with Append that ended there) would have left them: a
// copy of that entry in Buffer, that row current. With no row read both stay as they
// are. Every routine that reads entries in place rather than through Buffer does so
// through one of these, so what it leaves in a list is what the reading through Buffer
// left; callers may rely on it.
class InPlaceReading {
  public:
    explicit InPlaceReading(LogEntryList& list) : list_(list) {}
    InPlaceReading(const InPlaceReading&) = delete;
    InPlaceReading& operator=(const InPlaceReading&) = delete;
    ~InPlaceReading() { End(); }

    // The entry at a 1-based row, which becomes the last row read.
    EntryView At(RowNumber row) {
        last_ = row;
        return list_.At(row);
    }
    // For a caller that reads References and Entries itself (or fills the list with
    // AppendReference): `row` is the last row it read.
    void ReadUpTo(RowNumber row) { last_ = row; }

    const std::vector<EntryRef>& References() const { return list_.References(); }
    const EntryStore& Entries() const { return list_.Entries(); }

    // Brings Buffer and Current to the last row read, once; the destructor does it when
    // this has not.
    void End() {
        if (!last_.IsNone()) {
            (void)list_.Get(last_);  // a row that was read: cannot fail
            last_ = RowNumber();
        }
    }

  private:
    LogEntryList& list_;
    RowNumber last_;
};

}  // namespace quorvane
