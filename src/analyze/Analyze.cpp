// SPDX-License-Identifier: MIT

#include "analyze/Analyze.h"

#include <CLI/CLI.hpp>

#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace

int RunAnalyze(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
               bool errIsTerminal, const TerminalText& text, const RegionalSettings& regional) {
    CLI::App app{"Analyses Windows 95 boot logs (BOOTLOG.TXT) as the Quorvane viewer reads them.",
                 std::string(ProgramTitle)};
    app.set_version_flag("--version",
                         std::string(ProgramTitle) + " " + std::string(ProductVersion));
    app.require_subcommand(1, 1);
    // A log may be named inside a disk image: "IMAGE" or "IMAGE:PATH".
    diskimage::InstallImageFiles();

    ExportOptions exportOptions;
    std::vector<std::string> sorts;
    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write the log as the viewer's File > Save As writes it, byte for byte.");
    exportCommand->add_flag("--delays", exportOptions.Delays,
                            "Keep the steps of 0.25 s or more (as Show delays)");
    exportCommand->add_flag("--failures", exportOptions.Failures,
                            "Keep the failure lines (as Show failures)");
    exportCommand
        ->add_option("--sort", sorts,
                     "One press on that column's heading; repeat to press again (a second "
                     "press of the same heading reverses the order)")
        ->check(CLI::IsMember({"time", "duration", "event"}))
        ->type_name("COLUMN")
        ->allow_extra_args(false);
    std::string exportOutput;
    exportCommand
        ->add_option(
            "-o,--output", exportOutput,
            "Write to FILE (replaced as a whole) instead of standard output; - is standard output")
        ->type_name("FILE");
    exportCommand->add_option("LOG", exportOptions.Log, "The boot log")->required()->type_name("");

    std::size_t blameCount = DefaultBlameCount;
    bool json = false;
    std::string log;
    CLI::App* blameCommand = app.add_subcommand("blame", "List the slowest steps, longest first.");
    blameCommand->add_option("-n,--count", blameCount, "How many steps (default 20)")
        ->check(CLI::Range(0, MostSteps))
        ->type_name("N");
    blameCommand->add_flag("--json", json, "Write JSON for scripts");
    blameCommand->add_option("LOG", log, "The boot log")->required()->type_name("");

    CLI::App* summaryCommand = app.add_subcommand(
        "summary", "The log's file, counts, span, slow steps, failures and slowest steps.");
    summaryCommand->add_flag("--json", json, "Write JSON for scripts");
    summaryCommand->add_option("LOG", log, "The boot log")->required()->type_name("");

    std::string oldLog;
    std::string newLog;
    std::size_t changeCount = DefaultChangeCount;
    CLI::App* compareCommand = app.add_subcommand(
        "compare",
        "Compare two boots (typically BOOTLOG.PRV BOOTLOG.TXT); exit status 1 when they ran "
        "different steps or in a different order.");
    compareCommand
        ->add_option("-n,--count", changeCount, "How many duration changes to list (default 10)")
        ->check(CLI::Range(0, MostSteps))
        ->type_name("N");
    compareCommand->add_flag("--json", json, "Write JSON for scripts");
    compareCommand->add_option("OLD", oldLog, "The earlier boot's log")->required()->type_name("");
    compareCommand->add_option("NEW", newLog, "The later boot's log")->required()->type_name("");

    std::string plotOutput;
    CLI::App* plotCommand =
        app.add_subcommand("plot", "Draw a boot chart as one self-contained SVG file.");
    plotCommand
        ->add_option(
            "-o,--output", plotOutput,
            "Write to FILE (replaced as a whole) instead of standard output; - is standard output")
        ->type_name("FILE");
    plotCommand->add_option("LOG", log, "The boot log")->required()->type_name("");

    CLI::App* logsCommand =
        app.add_subcommand("logs", "List the boot logs on the drives of a disk image.");
    logsCommand->add_flag("--json", json, "Write JSON for scripts");
    logsCommand->add_option("IMAGE", log, "The disk image")->required()->type_name("");

    // Set once the commands exist, so that theirs do not repeat the program's.
    app.footer(
        "Exit status: 0 on success, 1 when compare finds that the boots differ, 2 on an "
        "error.\nA LOG may be a disk image (its C:\\BOOTLOG.TXT) or a file in one, as "
        "IMAGE:PATH (win95.vhd:BOOTLOG.PRV, win95.img:D:\\BOOTLOG.TXT).\nRun "
        "'quorvane-analyze COMMAND --help' for a command's options.");
    for (CLI::App* command :
         {exportCommand, blameCommand, summaryCommand, plotCommand, logsCommand}) {
        command->footer("Exit status: 0 on success, 2 on an error.");
    }
    compareCommand->footer(
        "Exit status: 0 when the boots ran the same steps in the same order, 1 when they "
        "differ, 2 on an error.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            // --help or --version: what does not reach standard output is no success.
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

    // The logs are named as the file system names files, in its character set; the
    // commands take names in UTF-8. A name that is not of that set stays as it is, and
    // is refused as one the program cannot hold.
    for (std::string* name : {&exportOptions.Log, &log, &oldLog, &newLog}) {
        *name = platform::posix::SystemNamesToUtf8(*name).value_or(*name);
    }

    const Io io{out, err, errIsTerminal ? &err : nullptr, text, regional};
    const auto outputOf = [](const CLI::App* command, const std::string& name) {
        return command->count("--output") > 0 ? std::optional<std::string>(name) : std::nullopt;
    };
    // The log a command was working on, for a failure that has no subject of its own.
    const auto logOfCommand = [&]() -> const std::string& {
        if (exportCommand->parsed()) {
            return exportOptions.Log;
        }
        return compareCommand->parsed() ? newLog : log;
    };
    const auto runCommand = [&]() {
        if (exportCommand->parsed()) {
            for (const std::string& sort : sorts) {
                exportOptions.Presses.push_back(HeadingColumns.at(sort));
            }
            exportOptions.Output = outputOf(exportCommand, exportOutput);
            return RunExport(io, exportOptions);
        }
        if (blameCommand->parsed()) {
            return RunBlame(io, log, blameCount, json);
        }
        if (summaryCommand->parsed()) {
            return RunSummary(io, log, json);
        }
        if (compareCommand->parsed()) {
            return RunCompare(io, oldLog, newLog, changeCount, json);
        }
        if (plotCommand->parsed()) {
            return RunPlot(io, log, outputOf(plotCommand, plotOutput));
        }
        if (logsCommand->parsed()) {
            return RunLogs(io, log, json);
        }
        return ExitError;
    };
    try {
        const int status = runCommand();
        // Results that did not reach standard output (a full disk, a closed pipe) are
        // not a success.
        out.flush();
        if (!out) {
            throw CommandError("standard output", ErrorMessage(error::AccessDenied));
        }
        return status;
    } catch (const CommandError& e) {
        err << ProgramTitle << ": " << text.FromUtf8(SafeUtf8(e.Subject)) << ": " << e.Message
            << '\n';
        return ExitError;
    } catch (const std::bad_alloc&) {
        // Memory ran out after the read, while the results were worked out or written.
        err << ProgramTitle << ": " << text.FromUtf8(SafeUtf8(logOfCommand())) << ": "
            << ErrorMessage(error::InsufficientMemory) << '\n';
        return ExitError;
    }
}

}  // namespace quorvane::analyze
