// SPDX-License-Identifier: MIT

// The entry point of Quorvane: the command line, the toolkit's start-up, the regional
// settings, Main.
#include <QApplication>

#include <cstdio>
#include <optional>

#include "model/Version.h"
#include "platform/Regional.h"
#include "state/ProgramWide.h"
#include "ui/CommandLine.h"
#include "ui/Main.h"

namespace {

void Write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Answers --help and --version, or a refused command line; nothing for a run.
std::optional<int> Answer(const quorvane::ui::CommandLine& line) {
    using Answer = quorvane::ui::CommandLine::Answer;
    switch (line.What) {
        case Answer::Help:
        case Answer::Version:
            Write(stdout, line.Output);
            return 0;
        case Answer::Refused:
            Write(stderr, line.Message);
            return quorvane::ui::RefusedExitCode;
        case Answer::Run:
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer without a display; an option the toolkit may take is
    // judged once it has taken its own.
    {
        const QCoreApplication early(argc, argv);
        if (const std::optional<int> status =
                Answer(quorvane::ui::ReadCommandLine(QCoreApplication::arguments(), false))) {
            return *status;
        }
    }
    QApplication application(argc, argv);
    const quorvane::ui::CommandLine line =
        quorvane::ui::ReadCommandLine(QCoreApplication::arguments(), true);
    if (const std::optional<int> status = Answer(line)) {
        return *status;
    }
    if (!line.Message.isEmpty()) {
        Write(stderr, line.Message);
    }
    // The name of the installed desktop entry (packaging/), by which the desktop matches
    // the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(
        quorvane::DesktopAppId.data(), static_cast<qsizetype>(quorvane::DesktopAppId.size())));
    quorvane::ProgramWide program;
    program.RegionalSettings = quorvane::platform::ReadRegionalSettings();
    quorvane::ui::MainOptions options;
    options.File = line.File;
    quorvane::ui::Main(program, options);
    return 0;
}
