// SPDX-License-Identifier: MIT

// Centring a window on the screen by its whole frame, when the frame becomes known only
// after the window was placed (as under a window manager, which decorates a window once
// it is shown).
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/Centring.h"

namespace quorvane::ui {
namespace {

QPoint CentredFrameCorner(const QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window.frameGeometry().size();
    return {screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
            screen.y() + std::max(0, (screen.height() - outer.height()) / 2)};
}

class CentringTest : public ::testing::Test {
  protected:
    void SetUp() override { window_.resize(300, 200); }

    QWidget window_;
    ScreenCentring* centring_ = new ScreenCentring(&window_);
};

TEST_F(CentringTest, AWindowCentredBeforeItHadAFrameIsCentredByItsFrameOnceItHasOne) {
    centring_->Centre();
    // Not shown yet: the frame is not known, so the inner area was centred.
    EXPECT_EQ(window_.frameGeometry().size(), window_.size());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_NE(window_.frameGeometry().size(), window_.size()) << "the screen draws no frame";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.pos() == CentredFrameCorner(window_); }))
        << "at " << window_.pos().x() << "," << window_.pos().y() << " not "
        << CentredFrameCorner(window_).x() << "," << CentredFrameCorner(window_).y();
}

TEST_F(CentringTest, AWindowCentredWithItsFrameStaysWhereTheUserMovesIt) {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    centring_->Centre();
    ASSERT_EQ(window_.pos(), CentredFrameCorner(window_));
    const QPoint moved = window_.pos() + QPoint(37, 23);
    window_.move(moved);
    window_.resize(320, 210);
    QCoreApplication::processEvents();
    EXPECT_EQ(window_.pos(), moved);
}

}  // namespace
}  // namespace quorvane::ui
