// SPDX-License-Identifier: MIT

#include "ui/FindWindow.h"

#include <array>
#include <functional>
#include <string_view>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QValidator>

#include "ui/Centring.h"
#include "ui/TextCodes.h"

namespace quorvane::ui {

namespace {

constexpr int kEntryLength = 20;

// The values the two radios stand for, in the order of their control numbers.
constexpr std::array<std::string_view, 2> kRadioValues = {"Up", "Down"};

// The search text is compared with the log's bytes in the Windows ANSI code page, so the
// entry takes only characters that code page holds: any other could match nothing in a
// log, and turning it into one that can ("?") would find the wrong thing.
class AnsiTextValidator : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString& input, int& /*position*/) const override {
        return ToCp1252(input) ? Acceptable : Invalid;
    }
};

// The bound text as the entry shows it: each byte as its character, so that storing the
// entry's text gives the same bytes back.
QString EntryTextOf(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(byte))));
    }
    return text;
}

}  // namespace

// The search text entry: tells the dialog when it gives up the focus, which is when its
// text is stored into the bound variable.
class FindTextEntry : public QLineEdit {
  public:
    explicit FindTextEntry(QWidget* parent) : QLineEdit(parent) {}

    std::function<void()> onFocusLost;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Alt with a key is a mnemonic, never text: one that presses nothing (a letter no
        // control has, or Find Next while it is disabled) reaches the entry and types
        // nothing. Ctrl+Alt is AltGr on Windows, which does type.
        const Qt::KeyboardModifiers held = event->modifiers();
        if ((held & Qt::AltModifier) != 0 && (held & Qt::ControlModifier) == 0 &&
            !event->text().isEmpty()) {
            event->ignore();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        if (onFocusLost) {
            onFocusLost();
        }
    }
};

QFont FindWindow::WindowFont() {
    return MakeFont(QStringLiteral("MS Sans Serif"), 8);
}

int FindWindow::OffsetFromMainWindow(const QWidget* mainWindow) {
    // The style's caption and border metrics rather than the main window's real frame:
    // the frame is known only once a window manager has decorated the window (never on
    // an undecorated or offscreen screen), while the metrics give the same offset on
    // every screen and before anything is shown.
    const QStyle* style = mainWindow != nullptr ? mainWindow->style() : QApplication::style();
    QStyleOptionTitleBar caption;
    if (mainWindow != nullptr) {
        caption.initFrom(mainWindow);
    }
    caption.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    const int captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight, &caption, mainWindow);
    const int borderHeight = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, mainWindow);
    return captionHeight + borderHeight;
}

int FindWindow::RadioShowing(std::string_view direction) {
    const std::string_view text = TrimTrailingSpaces(direction);
    const int last = static_cast<int>(kRadioValues.size()) - 1;
    for (int i = last; i >= 0; --i) {
        if (kRadioValues[static_cast<std::size_t>(i)] == text) {
            return i;
        }
    }
    if (text.empty()) {
        return -1;
    }
    for (int i = last; i >= 0; --i) {
        if (kRadioValues[static_cast<std::size_t>(i)].starts_with(text)) {
            return i;
        }
    }
    return -1;
}

FindWindow::FindWindow(SearchText& findText, FixedText<1>& findDirection, std::int32_t& matchCase,
                       QWidget* mainWindow)
    : ProcedureDialog(mainWindow != nullptr ? mainWindow->window() : nullptr,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      findText_(findText),
      findDirection_(findDirection),
      matchCase_(matchCase),
      mainWindow_(mainWindow != nullptr ? mainWindow->window() : nullptr) {
    setObjectName(QStringLiteral("GETFINDSTR$WINDOW"));
    setWindowTitle(QStringLiteral("Find"));
    setFont(WindowFont());
    const DialogUnits units = Units();
    setFixedSize(units.Size(238, 65));
    AddControls(units);
    // The main window takes the input again once the dialog has closed; without one, the
    // dialog opens centred on the screen.
    GiveInputBackTo(mainWindow_);
    if (mainWindow_ == nullptr) {
        centring_ = new ScreenCentring(this);
    }
    ShowDirection();
    // Bound values first, reports afterwards, so building the dialog reports nothing.
    ConnectControls();
}

void FindWindow::AddControls(const DialogUnits& units) {
    const QFont font = WindowFont();
    const auto at = [&units](int x, int y) { return QPoint(units.X(x), units.Y(y)); };

    auto* prompt = new QLabel(this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setText(QStringLiteral("Fi&nd what"));
    prompt->setGeometry(QRect(at(7, 12), units.TextSize(prompt->text(), font)));

    entry_ = new FindTextEntry(this);
    entry_->setMaxLength(kEntryLength);
    entry_->setValidator(new AnsiTextValidator(entry_));
    entry_->setText(EntryTextOf(findText_.Trimmed()));
    entry_->setGeometry(units.Rect(44, 8, 131, 12));
    prompt->setBuddy(entry_);

    auto* directionBox = new QGroupBox(QStringLiteral("Direction"), this);
    directionBox->setFocusPolicy(Qt::NoFocus);
    directionBox->setGeometry(units.Rect(108, 28, 67, 28));

    upRadio_ = new QRadioButton(QStringLiteral("&Up"), this);
    upRadio_->setGeometry(QRect(at(114, 40), units.CheckBoxSize(upRadio_->text(), font)));
    downRadio_ = new QRadioButton(QStringLiteral("&Down"), this);
    downRadio_->setGeometry(QRect(at(140, 40), units.CheckBoxSize(downRadio_->text(), font)));
    radios_ = new QButtonGroup(this);
    radios_->addButton(upRadio_, 0);
    radios_->addButton(downRadio_, 1);

    matchCaseCheck_ = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCaseCheck_->setGeometry(
        QRect(at(7, 47), units.CheckBoxSize(matchCaseCheck_->text(), font)));
    matchCaseCheck_->setChecked(matchCase_ != 0);

    findNextButton_ = new QPushButton(QStringLiteral("&Find Next"), this);
    findNextButton_->setGeometry(units.Rect(182, 7, 51, 14));
    findNextButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setGeometry(units.Rect(181, 25, 51, 14));

    setTabOrder(entry_, upRadio_);
    setTabOrder(upRadio_, downRadio_);
    setTabOrder(downRadio_, matchCaseCheck_);
    setTabOrder(matchCaseCheck_, findNextButton_);
    setTabOrder(findNextButton_, cancelButton_);

    controls_.Add({
        {FindPrompt, prompt},
        {FindTextEntryControl, entry_},
        {DirectionOption, directionBox},
        {UpRadio, upRadio_},
        {DownRadio, downRadio_},
        {MatchCaseCheck, matchCaseCheck_},
        {FindNextButton, findNextButton_},
        {CancelButton, cancelButton_},
    });
}

void FindWindow::ConnectControls() {
    entry_->onFocusLost = [this] { StoreEntryText(); };
    connect(entry_, &QLineEdit::textChanged, this,
            [this] { CallIfSet(onChange, FindTextEntryControl); });
    connect(radios_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            findDirection_.Assign(kRadioValues[static_cast<std::size_t>(id)]);
        }
    });
    connect(matchCaseCheck_, &QCheckBox::toggled, this,
            [this](bool checked) { matchCase_ = checked ? 1 : 0; });
    // A push button pressed by its key takes the focus first, as a click does, so that
    // the entry stores its text before the press is handled. (Qt gives the focus on a
    // key press only to the buttons that can be checked.)
    findNextButton_->installEventFilter(this);
    connect(findNextButton_, &QPushButton::clicked, this,
            [this] { CallIfSet(onCommand, FindNextButton); });
    connect(cancelButton_, &QPushButton::clicked, this,
            [this] { CallIfSet(onCommand, CancelButton); });
}

void FindWindow::ShowDirection() {
    const int showing = RadioShowing(findDirection_.View());
    radios_->setExclusive(false);
    upRadio_->setChecked(showing == 0);
    downRadio_->setChecked(showing == 1);
    radios_->setExclusive(true);
}

void FindWindow::StoreEntryText() {
    if (IsClosing()) {
        return;
    }
    findText_.Assign(EntryText());
}

std::string FindWindow::EntryText() const {
    // The validator lets in only characters the code page holds.
    return ToCp1252(entry_->text()).value_or(std::string());
}

void FindWindow::Open() {
    setWindowModality(Qt::ApplicationModal);
    if (mainWindow_ != nullptr) {
        const int offset = OffsetFromMainWindow(mainWindow_);
        move(mainWindow_->pos() + QPoint(offset, offset));
    } else {
        centring_->Centre();
    }
    show();
    entry_->setFocus(Qt::OtherFocusReason);
    entry_->selectAll();
    activateWindow();
}

void FindWindow::EnableControl(int control, bool enabled) {
    if (QWidget* widget = ControlWidget(control); widget != nullptr) {
        widget->setEnabled(enabled);
    }
}

void FindWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        CallIfSet(onOpened);
    }
}

void FindWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Every Enter the dialog's own handling would take: a plain one, and the keypad's,
    // which comes with the keypad modifier whatever else is held.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool keypad =
        event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier) != 0;
    if (enter && (plain || keypad)) {
        // Enter presses the focused button, or else the default button; the default button
        // first takes the focus, so the entry stores its text before the press is handled.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused != nullptr && focused->isEnabled()) {
            focused->click();
        } else if (findNextButton_->isEnabled()) {
            findNextButton_->setFocus(Qt::OtherFocusReason);
            findNextButton_->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == findNextButton_ && event->type() == QEvent::Shortcut &&
        findNextButton_->isEnabled()) {
        findNextButton_->setFocus(Qt::ShortcutFocusReason);
    }
    return ProcedureDialog::eventFilter(watched, event);
}

bool FindWindow::focusNextPrevChild(bool next) {
    const bool moved = QDialog::focusNextPrevChild(next);
    // The two radios are one tab stop; Tab lands on the selected one, as arrow keys move
    // between them.
    QWidget* now = focusWidget();
    if ((now == upRadio_ || now == downRadio_) && radios_->checkedButton() != nullptr &&
        radios_->checkedButton() != now) {
        radios_->checkedButton()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return moved;
}

}  // namespace quorvane::ui
