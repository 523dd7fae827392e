// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

#include "model/FixedText.h"
#include "state/Window.h"

namespace quorvane::ui {

// The longest path kept and the rule for a dialog's first name are the core's.
using quorvane::IsWellFormedPath;
using quorvane::LongestPath;

// The name filters of a dialog for its file types: "Text files" with "*.TXT" gives
// "Text files (*.TXT *.txt)", as names match in either case where the logs come from;
// "*.*" matches every name there, dotted or not, so it becomes "*".
QStringList NameFilters(const std::vector<FileType>& types);

// The chosen full path of an open-file (save false) or save-file dialog over `owner`, as
// code page 1252 bytes, without trailing spaces. A file that must exist is found as the
// program finds a log; the replace question is about exactly the file of that path.
// Nothing when the user cancels. A path longer than LongestPath, or one holding a
// character the code page has not, is refused in the dialog with the reason, and the
// dialog stays open for another choice.
std::optional<std::string> AskFileName(QWidget* owner, const FileDialogRequest& request, bool save);

// A log named outside the Open dialog (on the command line, by a drop), checked as the
// dialog checks a chosen one: without trailing spaces, found as the program finds a log,
// its path at most LongestPath bytes. The path as code page 1252 bytes; when it fails,
// nothing, after a warning box over `owner` with `caption` says why.
std::optional<std::string> CheckNamedLog(QWidget* owner, const QString& caption,
                                         const QString& path);

}  // namespace quorvane::ui
