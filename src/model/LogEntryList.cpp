// SPDX-License-Identifier: MIT

// The list of log entries: the operations that are not inline in model/LogEntryList.h.
#include "model/LogEntryList.h"

#include <algorithm>
#include <utility>

namespace quorvane {

// Keeps a list as an array of references into a store of packed entries, both held by shared
// pointers, so that copying a list copies no entries. Before the array is changed, a list gets one
// that it holds alone. Buffer carries a record between caller and list: Get fills it from a row
// and makes that row current, and Put writes it back there. Since several lists may read one
// store, its entries are overwritten or forgotten only while this list is its sole holder.
const EntryStore& LogEntryList::EmptyStore() {
    static const EntryStore empty;
    return empty;
}

LogEntryList::LogEntryList(const LogEntryList& other) : Buffer(other.Buffer) {
    ShowAllOf(other);
    // Set after ShowAllOf, which resets the current row.
    current_ = other.current_;
}

LogEntryList& LogEntryList::operator=(const LogEntryList& other) {
    if (this != &other) {
        Buffer = other.Buffer;
        ShowAllOf(other);
        current_ = other.current_;
    }
    return *this;
}

LogEntryList::LogEntryList(LogEntryList&& other) noexcept
    : Buffer(other.Buffer),
      store_(std::move(other.store_)),
      current_(std::exchange(other.current_, RowNumber())) {
    // Read before the other list is reset below, which clears its own_.
    const bool alone = other.own_ != nullptr;
    TakeOrder(std::move(other.order_), alone);
    // Without this the other list's refs_ would still point at the array that now belongs here.
    other.TakeOrder(nullptr, false);
}

LogEntryList& LogEntryList::operator=(LogEntryList&& other) noexcept {
    if (this != &other) {
        Buffer = other.Buffer;
        store_ = std::move(other.store_);
        const bool alone = other.own_ != nullptr;
        TakeOrder(std::move(other.order_), alone);
        other.TakeOrder(nullptr, false);
        current_ = std::exchange(other.current_, RowNumber());
    }
    return *this;
}

// Stands in for a missing array, so that reading through refs_ needs no null test.
const std::vector<EntryRef>& LogEntryList::NoReferences() {
    static const std::vector<EntryRef> empty;
    return empty;
}

// Sets the three members together, because own_ and refs_ are plain pointers into what order_
// holds and must change with it.
void LogEntryList::TakeOrder(std::shared_ptr<std::vector<EntryRef>> order, bool alone) {
    order_ = std::move(order);
    own_ = alone ? order_.get() : nullptr;
    refs_ = order_ != nullptr ? order_.get() : &NoReferences();
}

std::vector<EntryRef>* LogEntryList::MakeOwnOrder() {
    if (order_ != nullptr && order_.use_count() == 1) {
        own_ = order_.get();  // the list it was shared with has let go of it
        return own_;
    }
    try {
        // The copy is made before TakeOrder runs, so a failed allocation leaves the shared order
        // in place.
        TakeOrder(order_ != nullptr ? std::make_shared<std::vector<EntryRef>>(*order_)
                                    : std::make_shared<std::vector<EntryRef>>(),
                  true);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return own_;
}

void LogEntryList::EmptyOrderKeepingCapacity() {
    if (order_ != nullptr && order_.use_count() == 1) {
        own_ = order_.get();
        own_->clear();
    } else {
        TakeOrder(nullptr, false);  // shared with another list, which keeps it
    }
}

bool LogEntryList::MakeStore() {
    try {
        // The old store is let go only once the new one exists; on failure store_ stays as it was.
        store_ = std::make_shared<EntryStore>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void LogEntryList::Clear() {
    TakeOrder(nullptr, false);
    store_.reset();
    current_ = RowNumber();
}

void LogEntryList::ClearKeepingMemory() {
    // The references go first, since they mean nothing once the store forgets its entries.
    EmptyOrderKeepingCapacity();
    if (store_ && store_.use_count() == 1) {
        store_->Reuse();
    } else {
        store_.reset();  // another list still reads those entries: they stay its own
    }
    current_ = RowNumber();
}

void LogEntryList::KeepCapacityFor(std::size_t entries) noexcept {
    const std::size_t wanted = std::max(entries, Count());
    // A little capacity more than wanted is not worth a copy of the array. (An array
    // shared with another list is that list's too: it stays as it is.)
    constexpr std::size_t Slack = 4096;
    std::vector<EntryRef>* order = order_.use_count() == 1 ? OwnOrder() : nullptr;
    // For 10,000 wanted the slack is 4096, so only a capacity above 14,096 is cut; for 100,000 it
    // is a quarter, so the limit is 125,000. Testing for a larger capacity first keeps the
    // unsigned subtraction from wrapping.
    if (order != nullptr && order->capacity() > wanted &&
        order->capacity() - wanted > std::max(wanted / 4, Slack)) {
        try {
            std::vector<EntryRef> fitted;
            fitted.reserve(wanted);
            fitted.assign(order->begin(), order->end());
            // Swapping the contents leaves the vector object where it is, so own_ and refs_ stay
            // valid.
            order->swap(fitted);
        } catch (const std::bad_alloc&) {
            // The capacity stays; nothing else changes.
        }
    }
    if (store_ && store_.use_count() == 1) {
        store_->ReleaseSpareBlocks();
    }
}

int LogEntryList::AppendCopy(const LogEntry& record) {
    return AppendEntry(record.Time, record.Duration, record.Timed, record.Event.Trimmed());
}

int LogEntryList::PutDuration() {
    // Put writes all of Buffer, so its other fields must also be right for the current row in case
    // the duration cannot be set in place.
    return PutDurationInPlace(Buffer.Duration) ? error::None : Put();
}

int LogEntryList::Get(RowNumber row) {
    if (!IsValid(row)) {
        // Asking for no row clears the current row, while any other invalid row leaves it alone.
        // Buffer is unchanged in both cases.
        if (row.IsNone()) {
            current_ = RowNumber();
        }
        return error::EntryNotFound;
    }
    const EntryView entry = At(row);
    Buffer.Time = entry.Time;
    Buffer.Duration = entry.Duration;
    Buffer.Event.Assign(entry.Event.Trimmed());
    Buffer.Timed = entry.Timed;
    current_ = row;
    return error::None;
}

int LogEntryList::Put() {
    if (!IsValid(current_)) {
        return error::EntryNotFound;
    }
    // The order is made this list's own even if the entry is then rewritten in place, because ref
    // below may be replaced.
    std::vector<EntryRef>* order = OwnOrder();
    if (order == nullptr) {
        return error::InsufficientMemory;
    }
    EntryRef& ref = (*order)[Index(current_)];
    const std::string_view text = Buffer.Event.Trimmed();
    if (store_.use_count() == 1 &&
        store_->RewriteInPlace(ref, Buffer.Time, Buffer.Duration, Buffer.Timed, text)) {
        return error::None;
    }
    // The new values do not fit where the entry lies, or another list reads it: this
    // list gets the entry anew.
    EntryRef fresh = 0;
    // Adding to a shared store is harmless to the other lists, as their references still lead to
    // the old entry. If it fails, this row keeps its old reference too.
    if (!store_->Add(Buffer.Time, Buffer.Duration, Buffer.Timed, text, {}, fresh)) {
        return error::InsufficientMemory;
    }
    ref = fresh;
    return error::None;
}

int LogEntryList::Reserve(std::size_t count) {
    std::vector<EntryRef>* order = OwnOrder();
    if (order == nullptr) {
        return error::InsufficientMemory;
    }
    try {
        // The count is the total capacity, not an addition to it. One beyond the vector's maximum
        // size throws length_error, reported here as lack of memory.
        order->reserve(count);
    } catch (const std::bad_alloc&) {
        return error::InsufficientMemory;
    } catch (const std::length_error&) {
        return error::InsufficientMemory;
    }
    return error::None;
}

// Leaves this list empty but on the other's store, so that references taken from that list can
// then be passed to AppendReferences.
void LogEntryList::ReferToEntriesOf(const LogEntryList& other) {
    EmptyOrderKeepingCapacity();
    current_ = RowNumber();
    store_ = other.store_;
}

void LogEntryList::ShowAllOf(const LogEntryList& other) {
    TakeOrder(other.order_, false);
    // The array is now shared, so the other list may no longer change it as its own.
    other.own_ = nullptr;
    current_ = RowNumber();
    store_ = other.store_;
}

// The references must come from the store this list uses, as they are only positions within it.
int LogEntryList::AppendReferences(const std::vector<EntryRef>& refs) {
    std::vector<EntryRef>* order = OwnOrder();
    if (order == nullptr) {
        return error::InsufficientMemory;
    }
    try {
        order->insert(order->end(), refs.begin(), refs.end());
    } catch (const std::bad_alloc&) {
        return error::InsufficientMemory;
    } catch (const std::length_error&) {
        return error::InsufficientMemory;
    }
    if (!order->empty()) {
        // Rows count from 1, so the size is the last row's number: two references added to three
        // make row 5 current.
        current_ = RowNumber(static_cast<std::int64_t>(order->size()));
    }
    return error::None;
}

}  // namespace quorvane
