// SPDX-License-Identifier: MIT

#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

#include "model/Version.h"
#include "ui/Centring.h"
#include "ui/EntryList.h"
#include "ui/FileDialogs.h"
#include "ui/GetFindStr.h"
#include "ui/HelpAbout.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/TextCodes.h"

// The library is static: its resources are registered by hand.
static void InitIconResource() {
    Q_INIT_RESOURCE(icon);
}

namespace quorvane::ui {

namespace {

// The client area: the tool bar strip at the top keeps its size and place, the list
// fills what is left below it.
class ClientArea : public QWidget {
  public:
    ClientArea(int toolbarHeight, QWidget* parent)
        : QWidget(parent), toolbarHeight_(toolbarHeight) {}

    void SetList(QWidget* list) { list_ = list; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (list_ != nullptr) {
            list_->setGeometry(0, toolbarHeight_, width(), std::max(0, height() - toolbarHeight_));
        }
    }

  private:
    int toolbarHeight_;
    QWidget* list_ = nullptr;
};

// The memory kept for a box (its icon, text layout and window). The list keeps nothing
// per row, so the reserve does not grow with the rows.
constexpr std::size_t BoxReserve = std::size_t{48} << 20;

int ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 1024;
}

}  // namespace

MainWindow::MainWindow(MainState& state, ProgramWide& program)
    : state_(state),
      program_(program),
      reserve_(BoxReserve),
      windowFont_(MakeFont(QStringLiteral("Arial"), 9)),
      controlFont_(MakeFont(QStringLiteral("MS Sans Serif"), 8)),
      units_(windowFont_) {
    InitIconResource();
    setObjectName(QStringLiteral("MAIN$WIN"));
    setWindowTitle(DisplayText(ProductName));
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // Tool tips show also while another window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // A log file dropped on the window is read as one chosen in Open.
    setAcceptDrops(true);

    auto* client = new ClientArea(units_.Y(ToolbarHeightUnits), this);
    client->setFont(windowFont_);
    setCentralWidget(client);
    BuildToolbar(client);

    list_ = new EntryList(state_.ViewQueue, units_, client);
    list_->setFont(windowFont_);
    client->SetList(list_);
    controls_.Add(control::EntryList, list_);
    connect(list_, &EntryList::PlainLeftPress, this, [this]() {
        // Like the commands, a press during a read is not acted on.
        if (!IsReading()) {
            PostReport({Report::Kind::ListPress, control::EntryList, program_.KeyCode});
        }
    });

    BuildMenus();

    zone_ = new QLabel(this);
    zone_->setTextFormat(Qt::PlainText);
    zone_->setObjectName(QStringLiteral("StatusZone"));
    statusBar()->addWidget(zone_, 1);

    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this]() {
        // Main ignores the ticks; a tick ends the handling of a progress point.
        if (nested_ != nullptr) {
            nested_->quit();
        }
    });

    centring_ = new ScreenCentring(this);
    FitClientArea();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildToolbar(QWidget* client) {
    const int width = ScreenWidth();
    toolbar_ = new QWidget(client);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setGeometry(0, 0, width, units_.Y(ToolbarHeightUnits));

    // Created first, so that it lies behind the other controls of the strip.
    auto* panel = new QFrame(toolbar_);
    panel->setObjectName(QStringLiteral("ToolbarPanel"));
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    panel->setGeometry(units_.X(1), units_.Y(1), width - units_.X(1), units_.Y(15));
    controls_.Add(control::ToolbarPanel, panel);

    const auto place = [this](QWidget* widget, int x, int y, QSize size) {
        widget->setFont(controlFont_);
        widget->setGeometry(QRect(QPoint(units_.X(x), units_.Y(y)), size));
    };

    auto* start = new QPushButton(QStringLiteral("&Start"), toolbar_);
    start->setObjectName(QStringLiteral("StartButton"));
    start->setAutoDefault(false);
    start->setDefault(false);
    place(start, 2, 2, units_.PushButtonSize(start->text(), controlFont_));
    connect(start, &QPushButton::clicked, this, [this]() { PostCommand(control::StartButton); });
    controls_.Add(control::StartButton, start);

    // A check box bound to a state variable, which reports its control number on a click.
    const auto addCheckBox = [&](const QString& text, const QString& name, const QString& tip,
                                 int x, std::int32_t& variable, int number) {
        auto* box = new QCheckBox(text, toolbar_);
        box->setObjectName(name);
        box->setToolTip(tip);
        place(box, x, 4, units_.CheckBoxSize(box->text(), controlFont_));
        connect(box, &QCheckBox::clicked, this, [this, &variable, number](bool checked) {
            variable = checked ? 1 : 0;
            PostCommand(number);
        });
        controls_.Add(number, box);
        return box;
    };
    delays_ = addCheckBox(QStringLiteral("Show &delays"), QStringLiteral("ShowDelaysCheck"),
                          QStringLiteral("Isolate entries with duration >= 0.25 seconds"), 42,
                          state_.ShowDelays, control::ShowDelaysCheck);
    failures_ = addCheckBox(QStringLiteral("Show fai&lures"), QStringLiteral("ShowFailuresCheck"),
                            QStringLiteral("Isolate entries with \"FAIL\""), 91,
                            state_.ShowFailures, control::ShowFailuresCheck);
}

QAction* MainWindow::AddItem(QMenu* menu, int number, const QString& text, const QKeySequence& key,
                             const QString& help) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QStringLiteral("Item%1").arg(number));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Active wherever the focus is in the window: on the list, a check box, ...
        action->setShortcutContext(Qt::WindowShortcut);
    }
    action->setProperty("helpText", help);
    connect(action, &QAction::triggered, this, [this, number]() { PostCommand(number); });
    items_.Add(number, action);
    return action;
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    const auto addMenu = [this, bar](int number, const QString& title) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QStringLiteral("Menu%1").arg(number));
        menus_.Add(number, menu);
        connect(menu, &QMenu::hovered, this, [this](QAction* action) { ShowHelpOf(action); });
        connect(menu, &QMenu::aboutToHide, this, [this]() { ShowStatusText(); });
        return menu;
    };

    QMenu* file = addMenu(control::FileMenu, QStringLiteral("&File"));
    AddItem(file, control::OpenItem, QStringLiteral("&Open"), {},
            QStringLiteral("Choose alternative log file"));
    AddItem(file, control::OpenPreviousItem, QStringLiteral("Open &Previous Boot"), {},
            QStringLiteral("Read the boot before from the same disk image"));
    AddItem(file, control::SaveAsItem, QStringLiteral("Save &As..."), {},
            QStringLiteral("Write list to a text file"));
    file->addSeparator();
    AddItem(file, control::ExitItem, QStringLiteral("E&xit\tCtrl+X"),
            QKeySequence(Qt::CTRL | Qt::Key_X), QStringLiteral("Exit the progam"));

    QMenu* search = addMenu(control::SearchMenu, QStringLiteral("Se&arch"));
    AddItem(search, control::FindItem, QStringLiteral("&Find\tCtrl+F"),
            QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Find text"));
    AddItem(search, control::FindNextItem, QStringLiteral("Find &Next\tF3"),
            QKeySequence(Qt::Key_F3), QStringLiteral("Repeat find text"));

    QMenu* help = addMenu(control::HelpMenu, QStringLiteral("&Help"));
    AddItem(help, control::AboutItem, QStringLiteral("&About"), {},
            QStringLiteral("Show progam version and information"));

    // The bar reports its highlighted titles (no help text: the zone shows StatusText)
    // and, after each menu, the item highlighted in its open menu.
    connect(bar, &QMenuBar::hovered, this, [this](QAction* action) { ShowHelpOf(action); });
}

void MainWindow::FitClientArea() {
    const QSize client = units_.Size(ClientWidthUnits, ClientHeightUnits);
    resize(client.width(),
           client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Correct for whatever the menu bar and the status bar really take.
    for (int attempt = 0; attempt < 3; ++attempt) {
        layout()->invalidate();
        layout()->activate();
        const QSize actual = centralWidget()->size();
        if (actual == client) {
            break;
        }
        resize(size() + client - actual);
    }
}

void MainWindow::Open() {
    FitClientArea();
    centring_->Centre();
    show();
    // The menu bar and the status bar take their real sizes once the window is shown.
    FitClientArea();
    centring_->Centre();
    TakeInput();
    SetTimerPeriod(1);
    PostReport({Report::Kind::Opening, 0, program_.KeyCode});
}

void MainWindow::CloseWindow() {
    timer_.stop();
    closing_ = true;
    close();
}

void MainWindow::Post(int number) {
    PostReport({Report::Kind::Command, number, program_.KeyCode});
}

void MainWindow::PostReport(const Report& report) {
    reports_.push_back(report);
    if (waiting_ != nullptr) {
        waiting_->quit();
    }
}

void MainWindow::PostCommand(int number) {
    // While the reader handles events, the window's own commands are consumed.
    if (IsReading()) {
        return;
    }
    Post(number);
}

Report MainWindow::NextReport() {
    reserve_.Hold();
    {
        const QSignalBlocker blockDelays(delays_);
        const QSignalBlocker blockFailures(failures_);
        delays_->setChecked(state_.ShowDelays != 0);
        failures_->setChecked(state_.ShowFailures != 0);
    }
    while (reports_.empty()) {
        QEventLoop loop;
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    const Report report = reports_.front();
    reports_.pop_front();
    return report;
}

void MainWindow::EnableControl(int number, bool enabled) {
    if (QAction* action = Item(number)) {
        action->setEnabled(enabled);
    } else if (QMenu* menu = Menu(number)) {
        menu->menuAction()->setEnabled(enabled);
    } else if (QWidget* widget = Control(number)) {
        widget->setEnabled(enabled);
    }
}

bool MainWindow::IsControlEnabled(int number) const {
    if (QAction* action = Item(number)) {
        return action->isEnabled();
    }
    if (QMenu* menu = Menu(number)) {
        return menu->menuAction()->isEnabled();
    }
    if (QWidget* widget = Control(number)) {
        return widget->isEnabled();
    }
    return false;
}

QString MainWindow::StatusZoneText() const {
    return zone_->text();
}

void MainWindow::ShowZone(const QString& text) {
    zone_->setText(text);
}

void MainWindow::ShowHelpOf(QAction* action) {
    const QString help = action != nullptr ? action->property("helpText").toString() : QString();
    if (help.isEmpty()) {
        ShowStatusText();
        return;
    }
    helpShown_ = true;
    ShowZone(help);
}

void MainWindow::ShowStatusText() {
    helpShown_ = false;
    ShowZone(statusText_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close from the window system (close box, system menu, Alt+F4) is never Esc's,
    // even when Esc was the last key pressed: pressed in the Find dialog or on the About
    // window, say, which it closed. Without this the close box would be refused once.
    if (program_.KeyCode == keycode::Escape) {
        program_.KeyCode = 0;
    }
    RequestClose(event);
}

void MainWindow::OpenNamedLog(const QString& path) {
    std::optional<std::string> name;
    {
        const app::ReserveReleased released(reserve_);
        name = CheckNamedLog(this, DisplayText(ProductName), path);
    }
    if (!name) {
        TakeInput();  // after the box that said why
        return;
    }
    program_.LogFileName.Assign(*name);
    // Start runs as it does after Open.
    Post(control::StartButton);
}

std::optional<QString> MainWindow::DroppableFile(const QMimeData* mime) const {
    if (IsReading() || mime == nullptr || !mime->hasUrls() || mime->urls().isEmpty()) {
        return std::nullopt;
    }
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    return path;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);  // taken or refused wherever it is over the window
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppableFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppableFile(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Read once the drop has ended: a box shown from inside it would hold up the program
    // the file came from. A read started meanwhile refuses it still.
    QMetaObject::invokeMethod(
        this,
        [this, file = *path]() {
            if (!IsReading()) {
                OpenNamedLog(file);
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Esc anywhere in the window that no control takes is a close request.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        RequestClose(nullptr);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::RequestClose(QCloseEvent* event) {
    if (closing_) {
        if (event != nullptr) {
            event->accept();
        }
        return;
    }
    if (allowClose_ != nullptr) {
        // During a read the reader decides at once.
        if ((*allowClose_)()) {
            timer_.stop();
            closing_ = true;
            if (event != nullptr) {
                event->accept();
            } else {
                hide();
            }
            // The handling ends once the events already waiting have been handled.
            if (nested_ != nullptr) {
                QMetaObject::invokeMethod(nested_, &QEventLoop::quit, Qt::QueuedConnection);
            }
        } else if (event != nullptr) {
            event->ignore();
        }
        return;
    }
    // Otherwise Main decides, by the key code the request carries.
    if (event != nullptr) {
        event->ignore();
    }
    PostReport({Report::Kind::Close, 0, program_.KeyCode});
}

// ---- Window

void MainWindow::SetCaption(std::string_view caption) {
    setWindowTitle(DisplayText(caption));
}

void MainWindow::SetStatusText(std::string_view text) {
    statusText_ = DisplayText(text);
    if (!helpShown_) {
        ShowZone(statusText_);
    }
}

void MainWindow::SetTimerPeriod(int hundredths) {
    if (hundredths > 0) {
        timer_.start(hundredths * 10);
    } else {
        timer_.stop();
    }
}

void MainWindow::HandleEventsUntilTimer(const std::function<bool()>& allowClose) {
    // The reserve is taken again if it could not be had when a box gave it back.
    reserve_.Hold();
    QEventLoop nested;
    nested_ = &nested;
    allowClose_ = &allowClose;
    // Without a running timer the wait is bounded all the same.
    if (!timer_.isActive()) {
        QTimer::singleShot(10, &nested, &QEventLoop::quit);
    }
    nested.exec();
    allowClose_ = nullptr;
    nested_ = nullptr;
}

void MainWindow::Redraw() {
    repaint();
}

void MainWindow::SetProgramCursor(ProgramCursor cursor) {
    ui::SetProgramCursor(cursor);
}

void MainWindow::Beep() {
    QApplication::beep();
}

void MainWindow::TakeInput() {
    if (isVisible()) {
        activateWindow();
    }
}

void MainWindow::NoticeBox(std::string_view caption, std::string_view text) {
    const app::ReserveReleased released(reserve_);
    ShowNoticeBox(this, caption, text);
    TakeInput();
}

StopAnswer MainWindow::StopBox(std::string_view message) {
    const app::ReserveReleased released(reserve_);
    const StopAnswer answer = ShowStopBox(this, message);
    TakeInput();
    return answer;
}

void MainWindow::EndProgramNow() {
    ui::EndProgramNow();
}

void MainWindow::ViewQueueChanged() {
    // The highlight keeps its row number, now marking whichever entry is there.
    const RowNumber selected = list_->SelectedRow();
    // The list lays itself out for the new rows with the memory given back.
    const app::ReserveReleased released(reserve_);
    list_->Model().Reload();
    list_->KeepSelectedRow(selected);
}

void MainWindow::SelectRow(RowNumber row) {
    list_->SelectRow(row);
}

RowNumber MainWindow::SelectedRow() const {
    return list_->SelectedRow();
}

void MainWindow::SwitchOffListToolTip() {
    list_->setToolTip(QString());
}

ListPlace MainWindow::PlaceOfLastListPress() const {
    return list_->PlaceOfLastPress();
}

std::optional<std::string> MainWindow::AskOpenFileName(const FileDialogRequest& request) {
    std::optional<std::string> path = AskFileName(this, request, false);
    TakeInput();
    return path;
}

std::optional<std::string> MainWindow::AskSaveFileName(const FileDialogRequest& request) {
    std::optional<std::string> path = AskFileName(this, request, true);
    TakeInput();
    return path;
}

bool MainWindow::RunFindDialog() {
    return GetFindStr(program_, this) == 1;
}

void MainWindow::RunAboutWindow() {
    HelpAbout(AboutShown::FromMenu);
}

}  // namespace quorvane::ui
