// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::ui {

// What `quorvane [FILE]` was asked on its command line.
struct CommandLine {
    enum class Answer {
        Run,      // open the window (reading File once it is open, when there is one)
        Help,     // Output is the usage, for standard output
        Version,  // Output is the name and version, for standard output
        Refused,  // Message says which option or value is wrong, for standard error
    };
    Answer What = Answer::Run;
    std::optional<QString> File;  // the log to read, as a full path
    QString Output;
    // Besides a refusal, the note that only the first of several logs is read.
    QString Message;
};

// The exit status of a refused command line.
inline constexpr int RefusedExitCode = 2;

// Reads the program's arguments, its own name first. A name of a log is made a full
// path against the current directory, as the Open dialog gives one. Before the toolkit
// has taken its own options out (`toolkitOptionsTaken` false), an option unknown here
// may still be one of them: only --help and --version are answered then.
CommandLine ReadCommandLine(const QStringList& arguments, bool toolkitOptionsTaken);

}  // namespace quorvane::ui
