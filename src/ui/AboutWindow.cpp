// SPDX-License-Identifier: MIT

#include "ui/AboutWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimerEvent>

#include "ui/Centring.h"
#include "ui/TextCodes.h"

// The resources live in the static ui library, so they are registered by hand.
static void InitAboutResources() {
    // Q_INIT_RESOURCE declares a function of the global namespace, so the macro cannot be used
    // inside quorvane::ui; this wrapper stays outside it.
    Q_INIT_RESOURCE(about);
}

namespace quorvane::ui {

const char* const AboutWindow::kMakerLine = "Quorvane project, 2026";
const char* const AboutWindow::kMakerParagraph =
    "Quorvane reads the log of a Windows 95 start-up and shows how long each step took.";
const char* const AboutWindow::kWebLine = "www.quorvane.example";
const char* const AboutWindow::kEmailLine = "Email: info@quorvane.example";

namespace {

const QColor kShadowGrey(128, 128, 128);
const QColor kTitleBlue(0, 0, 255);
const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

enum class Edge { Raised, Lowered };

// A rectangle drawn with two one-pixel edges, the outer one and the inner one, each
// raised (light above and left, dark below and right) or lowered (the other way round).
class EdgeFrame : public QWidget {
  public:
    EdgeFrame(QWidget* parent, Edge outer, Edge inner)
        : QWidget(parent), outer_(outer), inner_(inner) {
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    // Both edges take their colours from the palette, but from different roles: a lowered outer
    // edge is Dark over Light, a lowered inner one Shadow over Midlight. The inner edge runs one
    // pixel inside the outer one, and the middle is left unpainted.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colours = palette();
        const QRect outside = rect();
        if (outer_ == Edge::Lowered) {
            DrawEdge(painter, outside, colours.color(QPalette::Dark),
                     colours.color(QPalette::Light));
        } else {
            DrawEdge(painter, outside, colours.color(QPalette::Midlight),
                     colours.color(QPalette::Shadow));
        }
        const QRect inside = outside.adjusted(1, 1, -1, -1);
        if (inner_ == Edge::Lowered) {
            DrawEdge(painter, inside, colours.color(QPalette::Shadow),
                     colours.color(QPalette::Midlight));
        } else {
            DrawEdge(painter, inside, colours.color(QPalette::Light),
                     colours.color(QPalette::Dark));
        }
    }

  private:
    // The light and dark lines share two corners, and both go to the bottom-right colour. For a 10
    // by 10 rectangle at (0, 0), the top line covers x 0 to 8 and the right line takes x 9 from y
    // 0 to 9.
    static void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft,
                         const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        painter.setPen(bottomRight);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }

    Edge outer_;
    Edge inner_;
};

// Plain text format keeps Qt from reading markup into a text. The parent owns the label and
// deletes it.
QLabel* MakeText(QWidget* parent, const QString& text, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

}  // namespace

QFont AboutWindow::WindowFont() {
    return MakeFont(QStringLiteral("Arial"), 9);
}

AboutWindow::AboutWindow()
    // A dialog frame with a caption and nothing else: no system menu, so no close box.
    // (The Find dialog asks for the thin border of a fixed-size dialog instead.)
    : ProcedureDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Must run before AddLowerPart, which loads the logo from a ":/" path and finds it only among
    // registered resources.
    InitAboutResources();
    setObjectName(QStringLiteral("HELPABOUT$WIN"));
    setFont(WindowFont());
    const DialogUnits units = Units();
    setFixedSize(units.Size(189, 117));
    // Children are created in the order of the table, so a later one lies on top.
    AddTitlePart(units);
    AddLowerPart(units);
    AddOkButton(units);
    centring_ = new ScreenCentring(this);
}

namespace {

// Places `label` at (x, y) in dialog units, as large as its text.
void PlaceNatural(const DialogUnits& units, QLabel* label, int x, int y) {
    // The position scales with the dialog units, the size comes from the text as it is now. A
    // later setText does not resize the label.
    label->setGeometry(
        QRect(QPoint(units.X(x), units.Y(y)), units.TextSize(label->text(), label->font())));
}

}  // namespace

// The title is drawn twice: a grey shadow at (8, 6) and a blue face at (7, 5), one unit up and
// left in a box of the same size. The shadow has to be created first so that the face covers it,
// and the face needs a transparent background or it would hide the shadow.
void AboutWindow::AddTitlePart(const DialogUnits& units) {
    const QFont titleFont = MakeFont(QStringLiteral("Arial"), 14, 700);
    auto* titleFrame = new EdgeFrame(this, Edge::Lowered, Edge::Lowered);
    titleFrame->setGeometry(units.Rect(2, 2, 185, 36));

    shadowText_ = MakeText(this, QString(), titleFont);
    shadowText_->setAlignment(Qt::AlignCenter);
    SetTextColour(shadowText_, kShadowGrey);
    shadowText_->setGeometry(units.Rect(8, 6, 175, 14));

    faceText_ = MakeText(this, QString(), titleFont);
    faceText_->setAlignment(Qt::AlignCenter);
    faceText_->setAutoFillBackground(false);
    faceText_->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(faceText_, kTitleBlue);
    faceText_->setGeometry(units.Rect(7, 5, 175, 14));

    makerLine_ =
        MakeText(this, QString::fromLatin1(kMakerLine), MakeFont(QStringLiteral("Arial"), 8));
    PlaceNatural(units, makerLine_, 58, 19);

    QLabel* termsLine = MakeText(this, QString(), MakeFont(QStringLiteral("Arial"), 7));
    PlaceNatural(units, termsLine, 22, 28);

    controls_.Add({
        {TitleFrame, titleFrame},
        {ShadowText, shadowText_},
        {FaceText, faceText_},
        {TermsLine, termsLine},
    });
}

void AboutWindow::AddLowerPart(const DialogUnits& units) {
    const QFont arial8 = MakeFont(QStringLiteral("Arial"), 8);
    const QFont arial9 = WindowFont();
    // The title frame ends at unit 38 (2 + 36), so this one starts one unit below it and ends at
    // 115 of the window's 117. It is created before everything that stands on it.
    auto* lowerFrame = new EdgeFrame(this, Edge::Lowered, Edge::Raised);
    lowerFrame->setGeometry(units.Rect(2, 39, 185, 76));

    auto* pictureFrame = new EdgeFrame(this, Edge::Raised, Edge::Raised);
    pictureFrame->setGeometry(units.Rect(7, 43, 60, 70));

    QLabel* makerParagraph = MakeText(this, QString::fromLatin1(kMakerParagraph), arial9);
    // Unlike the lines sized by PlaceNatural, this text wraps in a fixed box of 105 by 27 units; a
    // longer paragraph would be cut off.
    makerParagraph->setWordWrap(true);
    makerParagraph->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColour(makerParagraph, kMaroon);
    makerParagraph->setGeometry(units.Rect(73, 43, 105, 27));

    auto* logo = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/about-logo.gif"));
    logo->setPixmap(picture);
    // The logo sits one unit inside the picture frame's corner at (7, 43). If the picture does not
    // load, the label still gets a fixed size in pixels.
    logo->setGeometry(QRect(QPoint(units.X(8), units.Y(44)),
                            picture.isNull() ? QSize(101, 127) : picture.size()));

    QLabel* contactHeading = MakeText(this, QStringLiteral("More information from:"), arial8);
    PlaceNatural(units, contactHeading, 73, 72);

    webLine_ = MakeText(this, QString::fromLatin1(kWebLine), arial9);
    SetTextColour(webLine_, kNavy);
    PlaceNatural(units, webLine_, 73, 81);

    emailLine_ = MakeText(this, QString::fromLatin1(kEmailLine), arial9);
    SetTextColour(emailLine_, kNavy);
    PlaceNatural(units, emailLine_, 73, 90);

    controls_.Add({
        {LowerFrame, lowerFrame},
        {PictureFrame, pictureFrame},
        {MakerParagraph, makerParagraph},
        {Logo, logo},
        {ContactHeading, contactHeading},
    });
}

void AboutWindow::AddOkButton(const DialogUnits& units) {
    const QFont buttonFont = MakeFont(QStringLiteral("MS Sans Serif"), 8);
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setFont(buttonFont);
    okButton_->setDefault(true);
    okButton_->setGeometry(QRect(QPoint(units.X(153), units.Y(100)),
                                 units.PushButtonSize(okButton_->text(), buttonFont)));
    // onCommand is looked up at each click, so the handler may be set or replaced after the window
    // is built.
    connect(okButton_, &QPushButton::clicked, this, [this] { CallIfSet(onCommand, OkButton); });
    controls_.Add(OkButton, okButton_);
}

void AboutWindow::Open() {
    // The window that was active before (the main window, from the menu) takes input
    // again once this one has closed.
    GiveInputBackTo(QApplication::activeWindow());
    // Qt applies a change of modality only when the window is next shown, so this has to precede
    // show(). Since show() returns at once, Open does not wait for the window to close.
    setWindowModality(Qt::ApplicationModal);
    centring_->Centre();
    show();
    // Centred again because Qt learns the size of the window's frame only once the window is
    // shown; the first call keeps it from appearing far from its place.
    centring_->Centre();
    okButton_->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

void AboutWindow::CloseWindow() {
    // Stopped first, so that onTimer is not called for a window that has closed.
    timer_.stop();
    ProcedureDialog::CloseWindow();
}

void AboutWindow::ShowTitle(const FixedText<30>& title) {
    // Both labels must get the same text, or the shadow would no longer match the face.
    const QString text = DisplayText(title.View());
    shadowText_->setText(text);
    faceText_->setText(text);
}

void AboutWindow::SetTimerPeriod(int hundredths) {
    if (hundredths > 0) {
        // Qt counts in milliseconds: 250 hundredths become 2500. Starting a running timer replaces
        // its period, and it repeats until stopped. Zero or a negative period stops it.
        timer_.start(hundredths * 10, this);
    } else {
        timer_.stop();
    }
}

void AboutWindow::PostPress(int control) {
    if (control == OkButton) {
        // Queued, so the click happens when the event loop next runs and not inside the caller. It
        // then takes the same path to onCommand as a click by the user. Other control numbers are
        // ignored.
        QMetaObject::invokeMethod(okButton_, &QPushButton::click, Qt::QueuedConnection);
    }
}

void AboutWindow::timerEvent(QTimerEvent* event) {
    // QDialog may have timers of its own, so an event with another id is passed on to it.
    if (event->timerId() == timer_.timerId()) {
        CallIfSet(onTimer);
        return;
    }
    QDialog::timerEvent(event);
}

}  // namespace quorvane::ui
