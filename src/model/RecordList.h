// SPDX-License-Identifier: MIT

#pragma once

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

namespace quorvane {

// Leaves a list's Buffer and Current where a walk over its rows with Get (or a fill with
// Append) that ended at `row` would leave them: a copy of entry `row` in Buffer, `row`
// current. Row 0 means nothing was walked: both stay as they are. The routines that read
// entries in place with At, rather than one by one through Buffer, end with this, so
// that what they leave in a list is exactly what the walk through Buffer left; callers
// may rely on it.
template <class List>
void EndWalkAt(List& list, RowNumber row) {
    if (!row.IsNone()) {
        list.Get(row);
    }
}

// An ordered list of records of one type, reached through one record Buffer.
//
// The records live in fixed-size blocks that never move, and the list order is an
// array of references to them, so a sort moves 8-byte references, not the records.
// Operations return their error code (0, 30 "Entry Not Found" or 8 "Insufficient
// Memory"); nothing here shows anything.
template <class Record>
class RecordList {
  public:
    Record Buffer{};

    RowNumber Current() const { return current_; }
    std::size_t Count() const { return order_.size(); }

    // Removes all entries and gives their memory back; Buffer keeps its contents.
    void Clear() {
        std::vector<Record*>().swap(order_);  // assigning {} would keep the capacity
        std::vector<std::vector<Record>>().swap(blocks_);
        filling_ = 0;
        current_ = RowNumber();
    }

    // Removes all entries like Clear, but keeps the emptied record blocks for the
    // entries appended next: a list that is refilled at once (the log read again)
    // reuses memory it already has instead of having the system hand out fresh pages.
    void ClearKeepingMemory() {
        order_.clear();
        for (std::vector<Record>& block : blocks_) {
            block.clear();  // keeps its reserved room, so records still never move
        }
        filling_ = 0;
        current_ = RowNumber();
    }

    // Adds a copy of Buffer after the last entry and makes it current.
    int Append() { return AppendCopy(Buffer); }

    // Adds a copy of record after the last entry and makes it current; Buffer is left
    // as it is. Lets a rebuild copy an entry once instead of through two buffers.
    int AppendCopy(const Record& record) {
        try {
            if (blocks_.empty() || blocks_[filling_].size() == BlockSize) {
                if (!blocks_.empty() && filling_ + 1 < blocks_.size()) {
                    ++filling_;  // a block kept by ClearKeepingMemory
                } else {
                    // A block is reserved in full before it is used, so its records
                    // never move.
                    std::vector<Record> block;
                    block.reserve(BlockSize);
                    blocks_.push_back(std::move(block));
                    filling_ = blocks_.size() - 1;
                }
            }
            Record& stored = blocks_[filling_].emplace_back(record);
            try {
                order_.push_back(&stored);
            } catch (const std::bad_alloc&) {
                blocks_[filling_].pop_back();
                throw;
            }
        } catch (const std::bad_alloc&) {
            return error::InsufficientMemory;
        }
        current_ = RowNumber(static_cast<std::int64_t>(order_.size()));
        return error::None;
    }

    // Copies entry `row` into Buffer and makes it current. Out of range: 30, Buffer
    // unchanged; row 0 also sets Current to 0.
    int Get(RowNumber row) {
        if (!IsValid(row)) {
            if (row.IsNone()) {
                current_ = RowNumber();
            }
            return error::EntryNotFound;
        }
        Buffer = *order_[Index(row)];
        current_ = row;
        return error::None;
    }

    // Overwrites the current entry with a copy of Buffer.
    int Put() {
        if (!IsValid(current_)) {
            return error::EntryNotFound;
        }
        *order_[Index(current_)] = Buffer;
        return error::None;
    }

    // Direct read access to the entry at a 1-based row, for the views and the list
    // display that read many entries without disturbing Buffer or Current.
    const Record& At(RowNumber row) const { return *order_[Index(row)]; }

    // Makes room for `count` entries in the order array, so that appending them does
    // not reallocate it. 8 when there is no memory for it; the list is unchanged.
    int Reserve(std::size_t count) {
        try {
            order_.reserve(count);
        } catch (const std::bad_alloc&) {
            return error::InsufficientMemory;
        }
        return error::None;
    }

    // Reorders the entries stably by `less`, which compares two records. 8 when there is
    // no memory for the sort; the order is then unchanged.
    template <class Less>
    int SortStable(Less less) {
        const bool sorted = StableMergeSort(
            order_, [&less](const Record* a, const Record* b) { return less(*a, *b); });
        return sorted ? error::None : error::InsufficientMemory;
    }

    // The array of references in list order, for callers that want to compare the
    // sort against another algorithm on the very same array.
    std::vector<Record*>& References() { return order_; }

  private:
    static constexpr std::size_t BlockSize = 4096;

    bool IsValid(RowNumber row) const {
        return row.Value() >= 1 && static_cast<std::size_t>(row.Value()) <= order_.size();
    }
    static std::size_t Index(RowNumber row) { return static_cast<std::size_t>(row.Value() - 1); }

    std::vector<std::vector<Record>> blocks_;
    std::size_t filling_ = 0;  // the block that takes the next record
    std::vector<Record*> order_;
    RowNumber current_;
};

// The list of log entries: the same operations and codes, with the entries kept
// compact in an EntryStore (their event texts without padding) and the list order an
// array of 4-byte references into it. Buffer is the full padded record; At gives a
// light view of a stored entry, which converts to the padded record on request.
//
// A list can refer to the entries of another list instead of copying them (the shown
// list refers to the log's): both then share one store. A list rewrites a stored entry
// in place only while no other list shares its store; otherwise Put stores the new
// values as a new entry for this list alone, so no list ever changes what another one
// holds.
template <>
class RecordList<LogEntry> {
  public:
    LogEntry Buffer{};

    RowNumber Current() const { return current_; }
    std::size_t Count() const { return order_.size(); }

    // Removes all entries and gives their memory back; Buffer keeps its contents.
    void Clear();
    // Removes all entries like Clear, but keeps the room of the order array and, when no
    // other list shares them, the stored entries' blocks: a list refilled at once reuses
    // memory it already has instead of having the system hand out fresh pages.
    void ClearKeepingMemory();

    // Gives back the room that ClearKeepingMemory kept and the entries now held do not
    // need: the order array's beyond room for `entries` entries (at least Count()), and
    // the blocks that hold no entry. A list refilled with fewer entries than before
    // then holds no more than it needs. Without memory to move the order array into a
    // smaller one, it keeps its room.
    void KeepRoomFor(std::size_t entries) noexcept;

    // Adds a copy of Buffer after the last entry and makes it current.
    int Append() { return AppendCopy(Buffer); }
    // Adds a copy of record after the last entry and makes it current; Buffer is left
    // as it is.
    int AppendCopy(const LogEntry& record);

    // Copies entry `row` into Buffer and makes it current. Out of range: 30, Buffer
    // unchanged; row 0 also sets Current to 0.
    int Get(RowNumber row);
    // Overwrites the current entry with a copy of Buffer.
    int Put();

    // Put for a caller that knows that only Buffer.Duration has changed since the current
    // entry was appended, read or written. The result is that of Put.
    int PutDuration();

    // For a reader that builds entries without Buffer: adds an entry of `time`, a zero
    // Duration, Timed as `timed` says and the event text `text` followed by `more`
    // (together at most 200 bytes, no trailing spaces) after the last entry and makes it
    // current, as AppendCopy of that record would; Buffer is left as it is.
    [[gnu::always_inline]] int AppendText(std::int64_t time, bool timed, std::string_view text,
                                          std::string_view more) {
        return AppendEntry(time, Duration(), timed, text, more);
    }
    // Overwrites the duration of the current entry where it lies, when that is all Put
    // of the entry with this duration would do (this list alone reads its store and the
    // value fits the entry's room): true then. Otherwise false, and nothing is changed.
    bool PutDurationInPlace(Duration duration) {
        return IsValid(current_) && store_.use_count() == 1 &&
               store_->RewriteDurationInPlace(order_[Index(current_)], duration);
    }

    // Read access to the entry at a 1-based row, for the views and the list display
    // that read many entries without disturbing Buffer or Current.
    EntryView At(RowNumber row) const { return store_->Read(order_[Index(row)]); }

    // Makes room for `count` entries in the order array, so that appending them does
    // not reallocate it. 8 when there is no memory for it.
    int Reserve(std::size_t count);

    // Empties this list (keeping its room, as ClearKeepingMemory) and makes it refer to
    // the entries of `other`, which AppendReference then adds without copying them.
    void ReferToEntriesOf(const RecordList& other);
    // Adds the entry `ref` of the list given to ReferToEntriesOf after the last entry
    // and makes it current.
    int AppendReference(EntryRef ref) {
        try {
            order_.push_back(ref);
        } catch (const std::bad_alloc&) {
            return error::InsufficientMemory;
        }
        current_ = RowNumber(static_cast<std::int64_t>(order_.size()));
        return error::None;
    }
    // Adds every entry of `refs` in turn, as AppendReference; all or nothing.
    int AppendReferences(const std::vector<EntryRef>& refs);

    // Reorders the entries stably by `less`, which compares two entries (EntryView).
    // 8 when there is no memory for the sort; the order is then as it was.
    template <class Less>
    int SortStable(Less less) {
        const EntryStore* store = store_.get();
        const bool sorted = StableMergeSort(order_, [&less, store](EntryRef a, EntryRef b) {
            return less(store->Read(a), store->Read(b));
        });
        return sorted ? error::None : error::InsufficientMemory;
    }

    // Reorders the entries stably by a key taken once from each entry: keyOf(store, ref)
    // gives it, as a small struct with an EntryRef member `ref`; `less` compares two
    // keys. The keys are sorted with the references they came from, which then make the
    // new order. 8 when there is no memory for the sort; the order is then as it was.
    template <class KeyOf, class Less>
    int SortByKey(KeyOf keyOf, Less less) {
        using Key = decltype(keyOf(std::declval<const EntryStore&>(), EntryRef{}));
        const std::size_t count = order_.size();
        if (count < 2) {
            return error::None;
        }
        const std::unique_ptr<Key[]> keys(new (std::nothrow) Key[count]);
        if (keys == nullptr) {
            return error::InsufficientMemory;
        }
        for (std::size_t i = 0; i < count; ++i) {
            keys[i] = keyOf(*store_, order_[i]);
            keys[i].ref = order_[i];
        }
        if (!StableMergeSort(keys.get(), count, less)) {
            return error::InsufficientMemory;
        }
        for (std::size_t i = 0; i < count; ++i) {
            order_[i] = keys[i].ref;
        }
        return error::None;
    }

    // The array of references in list order, and the store they refer to, for callers
    // that read many entries or compare the sort against another algorithm on the very
    // same array.
    std::vector<EntryRef>& References() { return order_; }
    const std::vector<EntryRef>& References() const { return order_; }
    const EntryStore& Entries() const { return store_ ? *store_ : EmptyStore(); }

  private:
    bool IsValid(RowNumber row) const {
        return row.Value() >= 1 && static_cast<std::size_t>(row.Value()) <= order_.size();
    }
    static std::size_t Index(RowNumber row) { return static_cast<std::size_t>(row.Value() - 1); }
    static const EntryStore& EmptyStore();
    // Makes the store if there is none; false without memory.
    bool HaveStore() { return store_ != nullptr || MakeStore(); }
    bool MakeStore();
    // Inline in the reader's loop, where it runs for every line of the log.
    [[gnu::always_inline]] int AppendEntry(std::int64_t time, Duration duration, bool timed,
                                           std::string_view text, std::string_view more = {}) {
        if (!HaveStore()) {
            return error::InsufficientMemory;
        }
        EntryRef ref = 0;
        if (!store_->Add(time, duration, timed, text, more, ref)) {
            return error::InsufficientMemory;
        }
        try {
            order_.push_back(ref);
        } catch (const std::bad_alloc&) {
            store_->TakeBackLast(ref);
            return error::InsufficientMemory;
        }
        current_ = RowNumber(static_cast<std::int64_t>(order_.size()));
        return error::None;
    }

    std::shared_ptr<EntryStore> store_;
    std::vector<EntryRef> order_;
    RowNumber current_;
};

}  // namespace quorvane
