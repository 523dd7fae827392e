// SPDX-License-Identifier: MIT

#include "analyze/Analyze.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analyze/Chart.h"
#include "analyze/CommandError.h"
#include "analyze/Commands.h"
#include "diskimage/ImageFiles.h"
#include "model/ErrorCodes.h"
#include "model/Version.h"
#include "platform/posix/Paths.h"

namespace quorvane::analyze {

namespace {

constexpr std::size_t DefaultBlameCount = 20;
constexpr std::size_t DefaultChangeCount = 10;
constexpr int MostSteps = 1'000'000'000;  // more than any log holds

const std::map<std::string, int> HeadingColumns = {{"time", 1}, {"duration", 2}, {"event", 3}};
constexpr std::string_view OutputHelp =
    "Write to FILE (replaced as a whole) instead of standard output; - is standard output";
constexpr std::string_view JsonHelp = "Write JSON for scripts";
constexpr std::string_view LogHelp = "The boot log";
constexpr std::string_view SimpleFooter = "Exit status: 0 on success, 2 on an error.";

// A command as set up on the command line: its options live in what Run holds.
struct Command {
    CLI::App* App = nullptr;
    // The names of the logs it reads, in the file system's character set once parsed.
    std::vector<std::string*> Logs;
    // The log it was working on, for a failure that has no subject of its own.
    const std::string* MainLog = nullptr;
    std::function<int(const Io&)> Run;
};

// The file named by --output, when it was given.
std::optional<std::string> OutputOf(const CLI::App* command, const std::string& name) {
    return command->count("--output") > 0 ? std::optional<std::string>(name) : std::nullopt;
}

// `export`: the log as the viewer's Save As writes it.
Command SetupExport(CLI::App& app) {
    struct Options {
        ExportOptions Export;
        std::vector<std::string> Sorts;
        std::string Output;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "export", "Write the log as the viewer's File > Save As writes it, byte for byte.");
    command->add_flag("--delays", options->Export.Delays,
                      "Keep the steps of 0.25 s or more (as Show delays)");
    command->add_flag("--failures", options->Export.Failures,
                      "Keep the failure lines (as Show failures)");
    command
        ->add_option("--sort", options->Sorts,
                     "One press on that column's heading; repeat to press again (a second "
                     "press of the same heading reverses the order)")
        ->check(CLI::IsMember({"time", "duration", "event"}))
        ->type_name("COLUMN")
        ->allow_extra_args(false);
    command->add_option("-o,--output", options->Output, std::string(OutputHelp))->type_name("FILE");
    command->add_option("LOG", options->Export.Log, std::string(LogHelp))
        ->required()
        ->type_name("");
    command->footer(std::string(SimpleFooter));
    return {
        command, {&options->Export.Log}, &options->Export.Log, [options, command](const Io& io) {
            for (const std::string& sort : options->Sorts) {
                options->Export.Presses.push_back(HeadingColumns.at(sort));
            }
            options->Export.Output = OutputOf(command, options->Output);
            return RunExport(io, options->Export);
        }};
}

// The options of a command that reads one log and may write JSON.
struct LogOptions {
    std::string Log;
    bool Json = false;
    std::size_t Count = 0;
};

// `blame`: the slowest steps, longest first.
Command SetupBlame(CLI::App& app) {
    auto options = std::make_shared<LogOptions>();
    options->Count = DefaultBlameCount;
    CLI::App* command = app.add_subcommand("blame", "List the slowest steps, longest first.");
    command->add_option("-n,--count", options->Count, "How many steps (default 20)")
        ->check(CLI::Range(0, MostSteps))
        ->type_name("N");
    command->add_flag("--json", options->Json, std::string(JsonHelp));
    command->add_option("LOG", options->Log, std::string(LogHelp))->required()->type_name("");
    command->footer(std::string(SimpleFooter));
    return {command, {&options->Log}, &options->Log, [options](const Io& io) {
                return RunBlame(io, options->Log, options->Count, options->Json);
            }};
}

// `summary`: the log's file, counts, span, slow steps, failures and slowest steps.
Command SetupSummary(CLI::App& app) {
    auto options = std::make_shared<LogOptions>();
    CLI::App* command = app.add_subcommand(
        "summary", "The log's file, counts, span, slow steps, failures and slowest steps.");
    command->add_flag("--json", options->Json, std::string(JsonHelp));
    command->add_option("LOG", options->Log, std::string(LogHelp))->required()->type_name("");
    command->footer(std::string(SimpleFooter));
    return {command, {&options->Log}, &options->Log, [options](const Io& io) {
                return RunSummary(io, options->Log, options->Json);
            }};
}

// `compare`: two boots side by side.
Command SetupCompare(CLI::App& app) {
    struct Options {
        std::string OldLog;
        std::string NewLog;
        std::size_t Count = DefaultChangeCount;
        bool Json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "compare",
        "Compare two boots (typically BOOTLOG.PRV BOOTLOG.TXT); exit status 1 when they ran "
        "different steps or in a different order.");
    command
        ->add_option("-n,--count", options->Count, "How many duration changes to list (default 10)")
        ->check(CLI::Range(0, MostSteps))
        ->type_name("N");
    command->add_flag("--json", options->Json, std::string(JsonHelp));
    command->add_option("OLD", options->OldLog, "The earlier boot's log")
        ->required()
        ->type_name("");
    command->add_option("NEW", options->NewLog, "The later boot's log")->required()->type_name("");
    command->footer(
        "Exit status: 0 when the boots ran the same steps in the same order, 1 when they "
        "differ, 2 on an error.");
    return {
        command, {&options->OldLog, &options->NewLog}, &options->NewLog, [options](const Io& io) {
            return RunCompare(io, options->OldLog, options->NewLog, options->Count, options->Json);
        }};
}

// `plot`: a boot chart as one SVG file.
Command SetupPlot(CLI::App& app) {
    struct Options {
        std::string Log;
        std::size_t MaxBars = DefaultMaxBars;
        std::string Output;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command =
        app.add_subcommand("plot", "Draw a boot chart as one self-contained SVG file.");
    command
        ->add_option("--max-bars", options->MaxBars,
                     "At most N bars (default " + std::to_string(DefaultMaxBars) +
                         "): a log with more steps shows its N slowest, each in its place in time")
        ->check(CLI::Range(1, MostSteps))
        ->type_name("N");
    command->add_option("-o,--output", options->Output, std::string(OutputHelp))->type_name("FILE");
    command->add_option("LOG", options->Log, std::string(LogHelp))->required()->type_name("");
    command->footer(std::string(SimpleFooter));
    return {command, {&options->Log}, &options->Log, [options, command](const Io& io) {
                return RunPlot(io, options->Log, options->MaxBars,
                               OutputOf(command, options->Output));
            }};
}

// `logs`: the boot logs on the drives of a disk image.
Command SetupLogs(CLI::App& app) {
    auto options = std::make_shared<LogOptions>();
    CLI::App* command =
        app.add_subcommand("logs", "List the boot logs on the drives of a disk image.");
    command->add_flag("--json", options->Json, std::string(JsonHelp));
    command->add_option("IMAGE", options->Log, "The disk image")->required()->type_name("");
    command->footer(std::string(SimpleFooter));
    return {command, {&options->Log}, &options->Log, [options](const Io& io) {
                return RunLogs(io, options->Log, options->Json);
            }};
}

// The program with every command set up, in the order the help lists them.
std::vector<Command> SetupCommands(CLI::App& app) {
    app.set_version_flag("--version",
                         std::string(ProgramTitle) + " " + std::string(ProductVersion));
    app.require_subcommand(1, 1);
    std::vector<Command> commands;
    commands.push_back(SetupExport(app));
    commands.push_back(SetupBlame(app));
    commands.push_back(SetupSummary(app));
    commands.push_back(SetupCompare(app));
    commands.push_back(SetupPlot(app));
    commands.push_back(SetupLogs(app));
    // Set once the commands exist, so that theirs do not repeat the program's.
    app.footer(
        "Exit status: 0 on success, 1 when compare finds that the boots differ, 2 on an "
        "error.\nA LOG may be a disk image (its C:\\BOOTLOG.TXT) or a file in one, as "
        "IMAGE:PATH (win95.vhd:BOOTLOG.PRV, win95.img:D:\\BOOTLOG.TXT).\nRun "
        "'quorvane-analyze COMMAND --help' for a command's options.");
    return commands;
}

// The status for a command line that did not parse: --help and --version print what
// they print (success only if it reached standard output); any other failure is told on
// `err` with a pointer to the help.
int ParseFailure(CLI::App& app, const CLI::ParseError& e, int argc, const char* const* argv,
                 std::ostream& out, std::ostream& err, const TerminalText& text) {
    if (e.get_exit_code() == 0) {
        const int status = app.exit(e, out, err);
        out.flush();
        if (!out) {
            err << ProgramTitle << ": standard output: " << ErrorMessage(error::AccessDenied)
                << '\n';
            return ExitError;
        }
        return status;
    }
    const std::vector<CLI::App*> given = app.get_subcommands();
    const std::string first = argc > 1 ? argv[1] : "";
    constexpr std::string_view Commands = "(export, blame, summary, compare, plot, logs)";
    if (given.empty() && first.empty()) {
        err << ProgramTitle << ": no command given " << Commands;
    } else if (given.empty() && first[0] != '-') {
        err << ProgramTitle << ": " << text.FromUtf8(SafeUtf8(first)) << ": not a command "
            << Commands;
    } else if (given.empty() && e.get_name() == "RequiredError") {
        err << ProgramTitle << ": " << text.FromUtf8(SafeUtf8(first))
            << ": unknown option; the commands are " << Commands;
    } else {
        err << ProgramTitle << ": " << e.what();
    }
    std::string help(ProgramTitle);
    if (!given.empty()) {
        help += ' ' + given[0]->get_name();
    }
    err << "\nRun '" << help << " --help' for more information.\n";
    return ExitError;
}

// Runs the parsed `command`; a failure is told on io.Err as "<subject>: <message>".
int RunCommand(const Command& command, const Io& io) {
    try {
        const int status = command.Run(io);
        // Results that did not reach standard output (a full disk, a closed pipe) are
        // not a success.
        io.Out.flush();
        if (!io.Out) {
            throw CommandError("standard output", ErrorMessage(error::AccessDenied));
        }
        return status;
    } catch (const CommandError& e) {
        io.Err << ProgramTitle << ": " << io.Text.FromUtf8(SafeUtf8(e.Subject)) << ": " << e.Message
               << '\n';
        return ExitError;
    } catch (const std::bad_alloc&) {
        // Memory ran out after the read, while the results were worked out or written.
        io.Err << ProgramTitle << ": " << io.Text.FromUtf8(SafeUtf8(*command.MainLog)) << ": "
               << ErrorMessage(error::InsufficientMemory) << '\n';
        return ExitError;
    }
}

}  // namespace

int RunAnalyze(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
               bool errIsTerminal, const TerminalText& text, const RegionalSettings& regional) {
    CLI::App app{"Analyses Windows 95 boot logs (BOOTLOG.TXT) as the Quorvane viewer reads them.",
                 std::string(ProgramTitle)};
    // A log may be named inside a disk image: "IMAGE" or "IMAGE:PATH".
    diskimage::InstallImageFiles();
    const std::vector<Command> commands = SetupCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailure(app, e, argc, argv, out, err, text);
    }
    const auto parsed = std::ranges::find_if(
        commands, [](const Command& command) { return command.App->parsed(); });
    if (parsed == commands.end()) {
        return ExitError;
    }
    // The logs are named as the file system names files, in its character set; the
    // commands take names in UTF-8. A name that is not of that set stays as it is, and
    // is refused as one the program cannot hold.
    for (std::string* name : parsed->Logs) {
        *name = platform::posix::SystemNamesToUtf8(*name).value_or(*name);
    }
    return RunCommand(*parsed, Io{out, err, errIsTerminal ? &err : nullptr, text, regional});
}

}  // namespace quorvane::analyze
