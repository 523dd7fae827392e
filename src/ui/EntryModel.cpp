// SPDX-License-Identifier: MIT

#include "ui/EntryModel.h"

#include "model/RowNumber.h"
#include "ui/EntryColumns.h"
#include "ui/TextCodes.h"
#include "views/ValueFormats.h"

namespace quorvane::ui {

using namespace entry_columns;

EntryModel::EntryModel(const LogEntryList& entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(entries) {}

int EntryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.Count());
}

int EntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
    // An index kept from before the list shrank yields an empty value instead of a missing entry.
    // Rows count from 0 and RowNumber from 1, so row 0 reads entry 1.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(AlignmentOf(index.column()));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Formatted straight from the stored entry; the padded record is never made.
    const EntryView entry = entries_.At(RowNumber(index.row() + 1));
    switch (index.column()) {
        case TimeColumn: {
            char text[TimeOfDayWidth];
            WriteTimeOfDay(entry.Time, Zero::AsSpaces, text);
            // The length is passed because the array has no room for a terminating null.
            return QString::fromLatin1(text, TimeOfDayWidth);
        }
        case DurationColumn: {
            char text[DurationWidth];
            WriteDuration(entry.Duration, 3, Zero::AsSpaces, text);
            return QString::fromLatin1(text, DurationWidth);
        }
        default:
            return DisplayText(entry.Event.Trimmed());
    }
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(AlignmentOf(section));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    static const QString headings[ColumnCount] = {
        QStringLiteral("Time"), QStringLiteral("Duration"), QStringLiteral("Event")};
    return headings[section];
}

void EntryModel::Reload() {
    // The reset makes views drop their indexes and selection, so a selected row must be selected
    // again afterwards.
    beginResetModel();
    endResetModel();
}

}  // namespace quorvane::ui
