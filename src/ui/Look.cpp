// SPDX-License-Identifier: MIT

#include "ui/Look.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "ui/DialogUnits.h"

namespace quorvane::ui {

namespace {

// Gives the application a fixed grey look and manages its override cursor. ApplyProgramLook sets
// font substitutes, style, palette and default font in that order, taking the colours from
// GreyPalette. SetProgramCursor works separately, on the cursor stack that QApplication keeps.
QPalette GreyPalette() {
    const QColor face(192, 192, 192);
    const QColor shadow(128, 128, 128);
    // Qt derives a full set of roles from this one button colour, so a role not set below still
    // has a value that suits the grey.
    QPalette palette(face);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, shadow);
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(240, 240, 240));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, face);
    palette.setColor(QPalette::Disabled, QPalette::Button, face);
    // A disabled field takes the grey of the window as its background, where an enabled one is
    // white.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Text, shadow);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Dark, shadow);
    return palette;
}

}  // namespace

void ApplyProgramLook() {
    // The dialog font of the logs' home system is a bitmap font that other systems lack;
    // Microsoft's outline successor or a sans serif of Arial's metrics stands in for it,
    // rather than whatever wide default the system would pick.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    // The factory returns null for a style it does not know, and the current style then stays.
    // QApplication takes ownership of the style passed to it.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
    }
    // Set after the style, so that these colours and not the style's own have the last word.
    QApplication::setPalette(GreyPalette());
    // The substitutes are registered by now, so this family name resolves through them where the
    // font is not installed.
    QApplication::setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
}

void SetProgramCursor(ProgramCursor cursor) {
    if (cursor == ProgramCursor::Cleared) {
        // Override cursors form a stack and one restore removes only the top entry, so the loop
        // empties it, whoever pushed the entries. Widgets then show their own cursors again.
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    // The arrow is an override too: unlike Cleared, it hides the cursors that widgets set for
    // themselves.
    const QCursor shape(cursor == ProgramCursor::Busy ? Qt::WaitCursor : Qt::ArrowCursor);
    if (QApplication::overrideCursor() != nullptr) {
        // Replacing the top entry keeps the stack from growing: Busy twice and then the arrow,
        // from an empty stack, leaves one entry, not three.
        QApplication::changeOverrideCursor(shape);
    } else {
        QApplication::setOverrideCursor(shape);
    }
}

}  // namespace quorvane::ui
