// SPDX-License-Identifier: MIT

#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "model/Version.h"

namespace quorvane::ui {

namespace {

// Turns the argument list into one CommandLine value, which tells the caller what to do and what
// to print; nothing is printed and the program is not ended here. After parsing, the cases are
// tried in a fixed order, help, version, a parse error, then the file name, and the first that
// applies settles the answer.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments, bool toolkitOptionsTaken) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows a Windows 95 boot log (BOOTLOG.TXT) as a list of its steps."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and end."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The boot log to read once the window is open, as if chosen in Open."),
        QStringLiteral("[FILE]"));

    CommandLine line;
    const bool known = parser.parse(arguments);
    // Looked at before the parse result, so that --help beside an unknown option still gets the
    // help text.
    if (parser.isSet(help)) {
        line.What = CommandLine::Answer::Help;
        line.Output = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.What = CommandLine::Answer::Version;
        line.Output =
            FromView(ProductName) + QLatin1Char(' ') + FromView(ProductVersion) + QLatin1Char('\n');
        return line;
    }
    if (!known) {
        // In the early reading an error leaves the default, Run without a file. The value of an
        // unknown option counts as positional: in "-style fusion a.txt" the first file would be
        // "fusion".
        if (toolkitOptionsTaken) {
            line.What = CommandLine::Answer::Refused;
            line.Message =
                QStringLiteral("quorvane: %1\nTry 'quorvane --help' for more information.\n")
                    .arg(parser.errorText());
        }
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return line;
    }
    // The file need not exist for this. Started in /data/run, "../logs/a.txt" becomes
    // /data/logs/a.txt.
    line.File = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    if (files.size() > 1) {
        // The answer stays Run, so a filled Message alone does not mean a refusal.
        line.Message =
            QStringLiteral("quorvane: reads one log at a time: %1 is read, the others are not\n")
                .arg(files.first());
    }
    return line;
}

}  // namespace quorvane::ui
