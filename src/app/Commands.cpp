// SPDX-License-Identifier: MIT

#include "app/Commands.h"

#include <string>

#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "model/NewLogAdvice.h"
#include "platform/FileProvider.h"
#include "platform/FileSystem.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane::app {

namespace {

// The log of the boot before the shown one, where the shown one came from a disk image
// that also holds it; empty otherwise.
std::string PreviousBootLog(const Context& ctx) {
    const std::string image = platform::ProvidedContainer(ctx.program.LogFileName.Trimmed());
    if (image.empty()) {
        return {};
    }
    std::string previous = image + ":BOOTLOG.PRV";
    return platform::ExistingFileFound(previous) ? previous : std::string();
}

}  // namespace

void Start(const Context& ctx) {
    CheckLogFile(ctx);
    // Taken before anything else asks the platform about a name.
    const std::string failure = platform::ProvidedFileFailure();
    ctx.window.EnableControl(control::OpenPreviousItem,
                             ctx.state.LogFileSize != 0 && !PreviousBootLog(ctx).empty());
    if (ctx.state.LogFileSize == 0 && !failure.empty()) {
        // A damaged disk image: what is wrong with it, rather than a log not found.
        if (ctx.window.StopBox(std::string(ctx.program.LogFileName.Trimmed()) + ": " + failure) ==
            StopAnswer::Abort) {
            ctx.window.EndProgramNow();
        }
    } else if (ctx.state.LogFileSize != 0) {
        ReadLog(ctx);
        if (ctx.state.LogQueue.Count() > 0) {
            ctx.window.EnableControl(control::SaveAsItem, true);
        }
        ApplyFilters(ctx);
    } else {
        const std::string caption = std::string(ctx.program.LogFileName.Trimmed()) + " not found";
        const std::string text = std::string("BOOTLOG.TXT is normally in C:\\ and \"hidden\".") +
                                 std::string(NewLogAdvice);
        ctx.window.NoticeBox(caption, text);
    }
    // Removes the progress text the reader leaves.
    ctx.window.SetStatusText("");
}

void Open(const Context& ctx) {
    FileDialogRequest request;
    request.Title = "Choose alternative BOOTLOG.TXT";
    request.Types = TextFileTypes();
    request.InitialName = std::string(ctx.program.LogFileName.Trimmed());
    request.MustExist = true;
    const std::optional<std::string> path = ctx.window.AskOpenFileName(request);
    if (!path) {
        return;
    }
    ctx.program.LogFileName.Assign(*path);
    // Start runs once this command has been handled, as if the user had pressed it.
    ctx.window.Post(control::StartButton);
}

void OpenPreviousBoot(const Context& ctx) {
    const std::string previous = PreviousBootLog(ctx);
    if (previous.empty() || previous.size() > FileNameText::Length) {
        return;
    }
    ctx.program.LogFileName.Assign(previous);
    ctx.window.Post(control::StartButton);
}

void HeadingPress(const Context& ctx) {
    const ListPlace place = ctx.window.PlaceOfLastListPress();
    if (place.zone != ListPlace::Zone::Inside) {
        return;  // a resize border only resizes; outside every column nothing happens
    }
    ctx.state.ClickedColumn = static_cast<std::int16_t>(place.column);
    if (place.row == 0) {
        SortByColumn(ctx);
    }
}
namespace {

// Carries out one command report; false when it ends the run.
bool Command(const Context& ctx, int number) {
    switch (number) {
        case control::OpenItem:
            Open(ctx);
            break;
        case control::OpenPreviousItem:
            OpenPreviousBoot(ctx);
            break;
        case control::SaveAsItem:
            SaveAsText(ctx);
            break;
        case control::ExitItem:
            return false;
        case control::FindItem:
            if (ctx.window.RunFindDialog()) {
                FindNext(ctx);
            }
            break;
        case control::FindNextItem:
            FindNext(ctx);
            break;
        case control::AboutItem:
            ctx.window.RunAboutWindow();
            break;
        case control::StartButton:
            Start(ctx);
            break;
        case control::ShowDelaysCheck:
        case control::ShowFailuresCheck:
            // The box has switched its variable already: the new state is used.
            ApplyFilters(ctx);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

bool HandleReport(const Context& ctx, const Report& report) {
    bool running = true;
    switch (report.kind) {
        case Report::Kind::Close:
            if (report.keyCode == keycode::Escape) {
                // Refused; without the reset a later close box would count as Esc.
                ctx.program.KeyCode = 0;
            } else {
                running = false;
            }
            break;
        case Report::Kind::ListPress:
            if (report.keyCode == keycode::LeftButton) {
                HeadingPress(ctx);
            }
            break;
        case Report::Kind::Command:
            running = Command(ctx, report.control);
            break;
        case Report::Kind::Opening:
            break;
    }
    // A close let through during a read ends the run once the read is over.
    return running && !ctx.state.CloseRequested;
}

void Run(const Context& ctx) {
    for (bool running = true; running;) {
        running = HandleReport(ctx, ctx.window.NextReport());
    }
    MainState& state = ctx.state;
    state.SearchRow = RowNumber(0);
    state.DirQueue.Clear();
    ctx.window.CloseWindow();
    state.ViewQueue.Clear();
    ctx.window.ViewQueueChanged();
    state.LogQueue.Clear();
}

}  // namespace quorvane::app
