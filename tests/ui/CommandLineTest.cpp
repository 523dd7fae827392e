// SPDX-License-Identifier: MIT

// The program's command line: its reading (a table of command lines), and the built
// program answering --help and --version without a display and refusing an unknown
// option with exit status 2.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/Version.h"
#include "ui/CommandLine.h"

namespace quorvane::test {
namespace {

using Answer = ui::CommandLine::Answer;

// One command line and what ReadCommandLine must make of it. An absent file or an empty message is
// itself an expectation: the result must then have none.
struct LineCase {
    QStringList arguments;  // after the program's name
    // False stands for a reading made before the toolkit has removed its own options. An option
    // unknown to the program is then no error yet, since it may be the toolkit's.
    bool toolkitOptionsTaken;
    Answer what;
    std::optional<QString> file;  // relative to the current folder
    QString inMessage;            // a part of Message; empty when there is none
};

TEST(CommandLine, ReadsTheFileAndTheOptions) {
    // The rows also settle which rule wins: help and version are answered even beside a file or an
    // unknown option, "--" makes a dashed word a file name, and of several files the first is
    // taken with a message while the answer stays Run.
    const std::vector<LineCase> cases = {
        {{}, true, Answer::Run, std::nullopt, {}},
        {{"bootlog.txt"}, true, Answer::Run, "bootlog.txt", {}},
        {{"logs/../BOOTLOG.PRV"}, true, Answer::Run, "BOOTLOG.PRV", {}},
        {{"/tmp/x/bootlog.txt"}, false, Answer::Run, "/tmp/x/bootlog.txt", {}},
        {{"--", "-dash.txt"}, true, Answer::Run, "-dash.txt", {}},
        {{"one.txt", "two.txt", "three.txt"},
         true,
         Answer::Run,
         "one.txt",
         "reads one log at a time: one.txt is read"},
        {{"--bogus"}, true, Answer::Refused, std::nullopt, "Unknown option 'bogus'."},
        {{"-x", "bootlog.txt"}, true, Answer::Refused, std::nullopt, "Unknown option 'x'."},
        // Before the toolkit has taken its own, an unknown option is left for later.
        {{"-platform", "offscreen"}, false, Answer::Run, std::nullopt, {}},
        {{"--help"}, true, Answer::Help, std::nullopt, {}},
        {{"-h", "--bogus"}, false, Answer::Help, std::nullopt, {}},
        {{"--version"}, true, Answer::Version, std::nullopt, {}},
        {{"bootlog.txt", "-v"}, false, Answer::Version, std::nullopt, {}},
    };
    for (const LineCase& c : cases) {
        // Names the failing row by its arguments, as all rows share the checks below.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The program's name goes first, as in argv, so that the row's first argument is not taken
        // for it.
        const ui::CommandLine line =
            ui::ReadCommandLine(QStringList{"quorvane"} + c.arguments, c.toolkitOptionsTaken);
        EXPECT_EQ(line.What, c.what);
        if (c.file) {
            ASSERT_TRUE(line.File.has_value());
            // A relative name is expected as an absolute path under the current folder, and an
            // absolute one unchanged. "logs/../BOOTLOG.PRV" must come out with the detour through
            // logs removed.
            EXPECT_EQ(*line.File, QDir::current().absoluteFilePath(*c.file));
        } else {
            EXPECT_FALSE(line.File.has_value());
        }
        if (c.inMessage.isEmpty()) {
            EXPECT_TRUE(line.Message.isEmpty()) << line.Message.toStdString();
        } else {
            // Only a part is compared, so the wording around it can change without touching the
            // table.
            EXPECT_TRUE(line.Message.contains(c.inMessage)) << line.Message.toStdString();
        }
        if (c.what == Answer::Help) {
            EXPECT_TRUE(line.Output.contains("[options] [FILE]")) << line.Output.toStdString();
            EXPECT_TRUE(line.Output.contains("--version"));
        }
        if (c.what == Answer::Version) {
            EXPECT_EQ(line.Output.toStdString(),
                      std::string(ProductName) + " " + std::string(ProductVersion) + "\n");
        }
    }
}

// What one finished run left behind. The status stays -1 unless the program ended by itself, which
// keeps a crash or a timeout apart from every real exit status.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The built program with `arguments`, in `environment`.
ProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_PROGRAM), arguments);
    ProgramRun run;
    // Also false when the program could not be started at all, so a wrong path is reported here as
    // well.
    if (!program.waitForFinished(30000)) {
        program.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while it
        // still runs.
        program.waitForFinished();
        ADD_FAILURE() << "quorvane " << arguments.join(' ').toStdString() << " did not end";
        return run;
    }
    // The exit code is meaningful only after a normal exit; a crash is turned into -1.
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = program.readAllStandardOutput().toStdString();
    run.err = program.readAllStandardError().toStdString();
    return run;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
    // The X11 platform without a display: a program that opened a window could not start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables go from a copy of the environment, so the test process keeps its own display.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    const ProgramRun help = RunProgram({"--help"}, environment);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("[options] [FILE]"), std::string::npos) << help.out;
    // An empty error output shows that the answer came without the toolkit complaining about the
    // missing display.
    EXPECT_EQ(help.err, "");
    const ProgramRun version = RunProgram({"-v"}, environment);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string(ProductName) + " " + std::string(ProductVersion) + "\n");
    EXPECT_EQ(version.err, "");
    // The same program does need the display for a window.
    const ProgramRun window = RunProgram({}, environment);
    // This is the control for the two runs above: it proves that the environment really has no
    // display to offer. A crash counts too, since it is reported as -1.
    EXPECT_NE(window.status, 0);
}

TEST(CommandLine, OfSeveralFilesTheProgramSaysItReadsOneLogAtATime) {
    // RunProgram is no use here, as it waits for an end and this program keeps its window open.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_PROGRAM), {"first.txt", "second.txt"});
    ASSERT_TRUE(program.waitForStarted(30000));
    const std::string note =
        "quorvane: reads one log at a time: first.txt is read, the others are not\n";
    std::string said;
    // At most 300 waits of 100 ms, about 30 seconds, ending as soon as the note is complete. The
    // output is gathered in one string because the note may arrive in pieces.
    for (int wait = 0; wait < 300 && said.find(note) == std::string::npos; ++wait) {
        // The wait is expected to time out. It is used because it also lets QProcess take in what
        // the program has written.
        program.waitForFinished(100);
        said += program.readAllStandardError().toStdString();
    }
    // The window is open and goes on: the run is ended here.
    program.kill();
    program.waitForFinished();
    // Checked only after the program has been ended, so a failure leaves no window running.
    EXPECT_NE(said.find(note), std::string::npos) << said;
}

TEST(CommandLine, AnUnknownOptionIsRefusedWithStatus2) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // A long option alone, and a short one after a file name: naming a valid file first does not
    // save the command line.
    for (const QStringList& arguments :
         {QStringList{"--bogus"}, QStringList{"bootlog.txt", "-q"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun run = RunProgram(arguments, environment);
        EXPECT_EQ(run.status, ui::RefusedExitCode);
        // The text stops at the opening quote because the option named after it differs between
        // the two cases.
        EXPECT_NE(run.err.find("quorvane: Unknown option '"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'quorvane --help'"), std::string::npos) << run.err;
        // A refusal goes to standard error alone, so a script reading the output gets nothing.
        EXPECT_EQ(run.out, "");
    }
    // The toolkit's own options are still its own.
    const ProgramRun run = RunProgram({"-platform", "offscreen", "--version"}, environment);
    // Success means that "-platform offscreen" was not refused as unknown and that --version was
    // still found after it.
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace quorvane::test
