// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/ErrorCodes.h"
#include "model/MergeSort.h"
#include "model/RowNumber.h"

namespace quorvane {

struct LogEntry;

// An ordered list of records of one type, reached through one record Buffer.
//
// The records live in fixed-size blocks that never move, and the list order is an
// array of references to them, so a sort moves 8-byte references, not the records.
// Operations return their error code (0, 30 "Entry Not Found" or 8 "Insufficient
// Memory"); nothing here shows anything.
//
// Log entries have a list of their own, LogEntryList (model/LogEntryList.h), which says
// what it shares with this one and why it differs.
template <class Record>
class RecordList {
    static_assert(!std::is_same_v<Record, LogEntry>,
                  "log entries are kept in a LogEntryList (model/LogEntryList.h)");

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
            block.clear();  // keeps its reserved capacity, so records still never move
        }
        filling_ = 0;
        current_ = RowNumber();
    }

    // Adds a copy of Buffer after the last entry and makes it current.
    [[nodiscard]] int Append() { return AppendCopy(Buffer); }

    // Adds a copy of record after the last entry and makes it current; Buffer is left
    // as it is. Lets a rebuild copy an entry once instead of through two buffers.
    [[nodiscard]] int AppendCopy(const Record& record) {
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
    [[nodiscard]] int Get(RowNumber row) {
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
    [[nodiscard]] int Put() {
        if (!IsValid(current_)) {
            return error::EntryNotFound;
        }
        *order_[Index(current_)] = Buffer;
        return error::None;
    }

    // Direct read access to the entry at a 1-based row, for the views and the list
    // display that read many entries without disturbing Buffer or Current.
    const Record& At(RowNumber row) const { return *order_[Index(row)]; }

    // Reserves space for `count` entries in the order array, so that appending them does
    // not reallocate it. 8 when there is no memory for it; the list is unchanged.
    [[nodiscard]] int Reserve(std::size_t count) {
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
    [[nodiscard]] int SortStable(Less less) {
        const bool sorted = StableMergeSort(
            order_, [&less](const Record* a, const Record* b) { return less(*a, *b); });
        return sorted ? error::None : error::InsufficientMemory;
    }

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

}  // namespace quorvane
