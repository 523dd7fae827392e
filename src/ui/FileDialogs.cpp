// SPDX-License-Identifier: MIT

#include "ui/FileDialogs.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTreeView>

#include "model/ErrorCodes.h"
#include "platform/FileSystem.h"
#include "ui/TextCodes.h"

namespace quorvane::ui {

namespace {

// The program keeps names padded with spaces, so a name's trailing spaces are never
// part of the file it names.
QString WithoutTrailingSpaces(QString path) {
    while (path.endsWith(QLatin1Char(' '))) {
        path.chop(1);
    }
    return path;
}

// Qt's answer to a file to open that is not there, over `owner`.
void ShowNotFoundBox(QWidget* owner, const QString& caption, const QString& path) {
    QMessageBox::warning(owner, caption,
                         QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                         "correct file name was given.")
                             .arg(QFileInfo(path).fileName()));
}

// Why a chosen name cannot be kept: its full path, `name` in the program's code page
// (none when a character is not in it), is longer than the program's names, or holds a
// character they cannot.
QString RefusedNameText(const QString& fileName, const std::optional<std::string>& name) {
    const QString reason =
        name ? QStringLiteral(
                   "The full path is %1 characters long; the longest the program "
                   "keeps is %2.")
                   .arg(name->size())
                   .arg(LongestPath)
             : QStringLiteral("The name holds a character the program cannot keep.");
    return fileName + QLatin1Char('\n') + DisplayText(ErrorMessage(error::InvalidFilename)) +
           QLatin1Char('\n') + reason;
}

// Qt's own file dialog, checking the chosen name as the program then uses it: without
// its trailing spaces, a file to open found as the program finds a log (ignoring case
// where names have case), and the replace question asked about the very file that is
// then written. The answers are Qt's own, in its words; a name the program cannot keep
// is refused with the reason.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* owner, const FileDialogRequest& request)
        : QFileDialog(owner, DisplayText(request.Title)),
          mustExist_(request.MustExist),
          confirmReplace_(request.ConfirmReplace) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            return;
        }
        const QString& typed = files.first();
        if (QFileInfo(typed).isDir()) {
            QFileDialog::accept();  // goes into the folder
            return;
        }
        const QString path = WithoutTrailingSpaces(typed);
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(path);
            return;
        }
        const std::optional<std::string> name = ToCp1252(path);
        if (!name || name->size() > LongestPath) {
            // The program could not keep the name: say why, and let the user choose
            // again, rather than close as if cancelled.
            QMessageBox::warning(this, windowTitle(), RefusedNameText(info.fileName(), name));
            return;
        }
        if (mustExist_) {
            if (!platform::ExistingFileFound(*name)) {
                ShowNotFoundBox(this, windowTitle(), path);
                return;
            }
        } else if (confirmReplace_ && (info.exists() || info.isSymLink())) {
            if (QMessageBox::warning(
                    this, windowTitle(),
                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                        .arg(info.fileName()),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
                return;
            }
        }
        // The name is checked: Qt's own checks of it as typed would ask about another file.
        const bool confirm = !testOption(DontConfirmOverwrite);
        setOption(DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, !confirm);
    }

  private:
    bool mustExist_;
    bool confirmReplace_;
};

// What Qt's file dialog keeps between one dialog and the next (its history, places,
// last folder, view and column widths), kept for the run only: the program keeps no
// settings. Qt would write it to the user's QtProject.conf each time a dialog closes.
QByteArray& DialogState() {
    static QByteArray state;
    return state;
}

// Points the user's own Qt settings, which only the file dialog writes here, at a place
// that cannot hold a file, so that none is written or read, for root too.
void KeepNoSettingsFile() {
    static const bool done = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        }
        return true;
    }();
    (void)done;
}

// The widest a file dialog grows to: nine tenths of the screen it is on.
QSize LargestSize(const QWidget& dialog) {
    const QScreen* screen = dialog.screen();
    return screen != nullptr ? screen->availableGeometry().size() * 9 / 10
                             : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Gives the dialog a size at which a file's name, size, type and date are read whole:
// the detail columns as wide as what they show once a folder is read, and the dialog
// wide enough for them, as far as the screen allows.
void MakeReadable(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (view == nullptr || model == nullptr) {
        return;
    }
    // Widths in characters of the view's font, not taken from the header, whose state
    // Qt restores from the last dialog of the run.
    const int character = QFontMetrics(view->font()).averageCharWidth();
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view, character] {
        for (int column = 0; column < view->header()->count(); ++column) {
            view->resizeColumnToContents(column);
        }
        // Names as wide as the longest, within bounds, so that one long name does not
        // push the other columns out of sight.
        view->setColumnWidth(0, std::clamp(view->columnWidth(0), 24 * character, 64 * character));
        QWidget* window = view->window();
        const int missing = view->header()->length() - view->viewport()->width();
        const int width = std::min(window->width() + missing, LargestSize(*window).width());
        if (width > window->width()) {
            window->resize(width, window->height());
        }
    });
    // At first, space for the list of places, the names and three columns of about 16
    // characters each; the folder's own widths follow once it is read.
    const QFontMetrics metrics(view->font());
    const QSize start(100 * character, 30 * metrics.height());
    dialog.resize(start.boundedTo(LargestSize(dialog)).expandedTo(dialog.sizeHint()));
}

}  // namespace

QStringList NameFilters(const std::vector<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) {
        QStringList patterns;
        for (const QString& pattern :
             DisplayText(type.Pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (trimmed == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << trimmed;
            for (const QString& variant : {trimmed.toUpper(), trimmed.toLower()}) {
                if (!patterns.contains(variant)) {
                    patterns << variant;
                }
            }
        }
        filters << DisplayText(type.Description) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

std::optional<std::string> AskFileName(QWidget* owner, const FileDialogRequest& request,
                                       bool save) {
    KeepNoSettingsFile();
    FileDialog dialog(owner, request);
    if (!DialogState().isEmpty()) {
        dialog.restoreState(DialogState());
    }
    dialog.setObjectName(save ? QStringLiteral("SaveFileDialog")
                              : QStringLiteral("OpenFileDialog"));
    // Qt's own dialog on every platform: the same checks and answers everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A file to open is checked when the choice is confirmed, as the program finds it:
    // Qt's own check of an existing file would refuse names the program opens.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmReplace);
    dialog.setDefaultSuffix(QString());
    const QStringList filters = NameFilters(request.Types);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.first());
    }
    if (IsWellFormedPath(request.InitialName)) {
        // A name without a folder is in the working directory, where the program opens
        // it; left relative, Qt would put it in the folder of the last confirmed dialog.
        dialog.selectFile(QDir::current().absoluteFilePath(DisplayText(request.InitialName)));
    }
    MakeReadable(dialog);
    const int answer = dialog.exec();
    DialogState() = dialog.saveState();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    std::optional<std::string> path =
        ToCp1252(WithoutTrailingSpaces(dialog.selectedFiles().first()));
    if (!path || path->size() > LongestPath) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> CheckNamedLog(QWidget* owner, const QString& caption,
                                         const QString& path) {
    const QString name = WithoutTrailingSpaces(path);
    std::optional<std::string> bytes = ToCp1252(name);
    if (!bytes || !platform::ExistingFileFound(*bytes)) {
        ShowNotFoundBox(owner, caption, name);
        return std::nullopt;
    }
    if (bytes->size() > LongestPath) {
        QMessageBox::warning(owner, caption, RefusedNameText(QFileInfo(name).fileName(), bytes));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace quorvane::ui
