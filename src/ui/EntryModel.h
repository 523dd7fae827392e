// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractTableModel>

#include "model/LogEntry.h"
#include "model/LogEntryList.h"

namespace quorvane::ui {

// Shows a list of entries as rows of three columns in the forms of the list: the time
// of day (empty at 0:00:00), the duration with three decimals (empty when exactly zero)
// and the event text. Reads the entries in place; no object per row.
class EntryModel : public QAbstractTableModel {
  public:
    explicit EntryModel(const LogEntryList& entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The entries changed in any way: the list shows their current contents and order.
    void Reload();

  private:
    const LogEntryList& entries_;
};

}  // namespace quorvane::ui
