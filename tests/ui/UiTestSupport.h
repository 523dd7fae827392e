#pragma once

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiScript.h"
#include "support/TempDir.h"
#include "ui/EntryList.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/MainWindow.h"

namespace quorvane::testing {

// Runs the test in a fresh working folder, which is where Main looks for bootlog.txt
// once "C:\" has failed.
class InTempFolder {
  public:
    InTempFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
    }
    ~InTempFolder() { std::filesystem::current_path(previous_); }
    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
    std::filesystem::path previous_;
};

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

inline QMessageBox* ActiveBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

inline QFileDialog* ActiveFileDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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

// A small boot log: two timed lines, an untimed one, a timed one, CR LF line ends.
inline constexpr const char* SmallLog =
    "[00000100] A\r\n"
    "[00000112] LoadFailed  = B\r\n"
    "C\r\n"
    "[00000136] D\r\n";

inline const std::vector<std::string> SmallLogRows = {
    " 0:00:14 |   1.000 |  A",
    " 0:00:15 |         |  LoadFailed  = B",
    " 0:00:15 |   2.000 | C (time estimated)",
    " 0:00:17 |         |  D",
};

}  // namespace quorvane::testing
