// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/SmallLog.h"
#include "support/TempDir.h"
#include "support/ui/Boxes.h"
#include "support/ui/RunMain.h"
#include "support/ui/UiScript.h"
#include "ui/EntryList.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/MainWindow.h"

namespace quorvane::test {

// The list as a person reads it: one "Time | Duration | Event" line per row, the cells
// exactly as shown.
inline std::vector<std::string> ShownRows(const ui::MainWindow& window) {
    const QAbstractItemModel& model = window.List().Model();
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows.push_back(cells.join(QStringLiteral(" | ")).toStdString());
    }
    return rows;
}

inline QFileDialog* ActiveFileDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// A step of `script`: waits for a file dialog, then runs `act` on it.
inline void WithFileDialog(UiScript& script, std::string what,
                           std::function<void(QFileDialog&)> act) {
    script.WaitFor(std::move(what), [act = std::move(act)] {
        QFileDialog* dialog = ActiveFileDialog();
        if (dialog == nullptr) {
            return false;
        }
        act(*dialog);
        return true;
    });
}

// The middle of a heading, or a point `fromRightEdge` pixels right of the right edge of a
// column (0-based), on the heading strip.
inline QPoint HeadingPoint(const ui::MainWindow& window, int column) {
    QHeaderView* header = window.List().header();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2};
}
inline QPoint NearRightEdge(const ui::MainWindow& window, int column, int fromRightEdge) {
    QHeaderView* header = window.List().header();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) + fromRightEdge,
            header->height() / 2};
}
inline QWidget* HeadingStrip(const ui::MainWindow& window) {
    return window.List().header()->viewport();
}

}  // namespace quorvane::test
