#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "ui/TextCodes.h"

namespace quorvane::ui {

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

bool IsWellFormedPath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> AskFileName(QWidget* owner, const FileDialogRequest& request,
                                       bool save) {
    QFileDialog dialog(owner, DisplayText(request.Title));
    dialog.setObjectName(save ? QStringLiteral("SaveFileDialog")
                              : QStringLiteral("OpenFileDialog"));
    // Qt's own dialog on every platform: the same checks and answers everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<std::string> path = ToCp1252(dialog.selectedFiles().first());
    if (!path || path->size() > LongestPath) {
        return std::nullopt;
    }
    return path;
}

}  // namespace quorvane::ui
