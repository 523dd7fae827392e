#include "ui/Main.h"

#include <QApplication>

#include <string>

#include "bootlog/CheckLogFile.h"
#include "bootlog/ReadLog.h"
#include "model/FixedTexts.h"
#include "model/Version.h"
#include "platform/FileSystem.h"
#include "ui/EntryList.h"
#include "ui/GetFindStr.h"
#include "ui/HelpAbout.h"
#include "ui/KeyCodes.h"
#include "ui/Look.h"
#include "ui/MainWindow.h"
#include "views/ApplyFilters.h"
#include "views/FindNext.h"
#include "views/SaveAsText.h"
#include "views/SortByColumn.h"

namespace quorvane::ui {

namespace {

// Carries out one command report; false when it ends the event loop.
bool Command(const Context& ctx, MainWindow& window, int number) {
    switch (number) {
        case control::OpenItem:
            Open(ctx, window);
            break;
        case control::SaveAsItem:
            SaveAsText(ctx);
            break;
        case control::ExitItem:
            return false;
        case control::FindItem:
            if (GetFindStr(ctx.program, &window) == 1) {
                FindNext(ctx);
            }
            break;
        case control::FindNextItem:
            FindNext(ctx);
            break;
        case control::AboutItem:
            HelpAbout(true);
            break;
        case control::StartButton:
            Start(ctx, window);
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

void Start(const Context& ctx, MainWindow& window) {
    CheckLogFile(ctx);
    if (ctx.state.LogFileSize != 0) {
        ReadLog(ctx);
        if (ctx.state.LogQueue.Count() > 0) {
            window.EnableControl(control::SaveAsItem, true);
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

void Open(const Context& ctx, MainWindow& window) {
    FileDialogRequest request;
    request.Title = "Choose alternative BOOTLOG.TXT";
    request.Types = TextFileTypes();
    request.InitialName = std::string(ctx.program.LogFileName.Trimmed());
    request.MustExist = true;
    const std::optional<std::string> path = window.AskOpenFileName(request);
    if (!path) {
        return;
    }
    ctx.program.LogFileName.Assign(*path);
    // Start runs once this command has been handled, as if the user had pressed it.
    window.Post(control::StartButton);
}

void HeadingPress(const Context& ctx, MainWindow& window) {
    const ListPlace place = window.List().PlaceOfLastPress();
    if (place.zone != ListPlace::Zone::Inside) {
        return;  // a resize border only resizes; outside every column nothing happens
    }
    ctx.state.ClickedColumn = static_cast<std::int16_t>(place.column);
    if (place.row == 0) {
        SortByColumn(ctx);
    }
}

void Main(ProgramWide& program) {
    Main(program, MainOptions());
}

void Main(ProgramWide& program, const MainOptions& options) {
    ApplyProgramLook();
    // The windows come and go under Main's control; closing the last one must not end
    // the run behind its back.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    KeyCodeFilter keyCodes(program);
    qApp->installEventFilter(&keyCodes);

    // 1. The lists, and the window built from its layout, not shown yet.
    auto state = std::make_unique<MainState>();
    auto window = std::make_unique<MainWindow>(*state, program);
    // 2.-4. The working values start at 0 and spaces; the names are cleared once per run.
    program.LogFileName = FileNameText();
    program.SaveFileName = FileNameText();
    state->SearchRow = RowNumber(0);

    // 5. The About window as a splash; start-up goes on once it has closed.
    if (options.ShowSplash) {
        HelpAbout(false);
    }
    // 6. Where the logs' home system keeps the boot log; elsewhere this fails, silently,
    // and the current directory stays.
    platform::SetWorkingDirectory("C:\\");
    // 7.
    program.LogFileName.Assign("bootlog.txt");
    // 8.-10.
    window->Open();
    window->SetCaption(ProductName);
    window->EnableControl(control::SaveAsItem, false);
    if (options.Opened) {
        options.Opened(*window);
    }

    platform::SystemClock systemClock;
    const Context ctx{*state, program, *window,
                      options.Clock != nullptr ? *options.Clock : systemClock};

    // 11. The event loop.
    for (bool running = true; running;) {
        const Report report = window->NextReport();
        switch (report.kind) {
            case Report::Kind::Close:
                if (report.keyCode == keycode::Escape) {
                    // Refused; without the reset a later close box would count as Esc.
                    program.KeyCode = 0;
                } else {
                    running = false;
                }
                break;
            case Report::Kind::ListPress:
                if (report.keyCode == keycode::LeftButton) {
                    HeadingPress(ctx, *window);
                }
                break;
            case Report::Kind::Command:
                running = Command(ctx, *window, report.control);
                break;
            case Report::Kind::Opening:
                break;
        }
        // A close let through during a read ends the run once the read is over.
        if (state->CloseRequested) {
            running = false;
        }
    }

    // Shutdown.
    state->SearchRow = RowNumber(0);
    state->DirQueue.Clear();
    window->CloseWindow();
    state->ViewQueue.Clear();
    window->ViewQueueChanged();
    state->LogQueue.Clear();
    window.reset();
    state.reset();

    qApp->removeEventFilter(&keyCodes);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

}  // namespace quorvane::ui
