// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/ProgramWide.h"
#include "ui/MainWindow.h"

namespace quorvane::test {

// Drives a running window procedure from its own event loop: a list of steps, run one
// per timer tick. An action runs once; a wait is polled until its condition holds or the
// time is up. Every step runs from the procedure's event loop (or from a modal box's),
// so the procedure handles what a step caused before the next one looks.
//
// When a wait times out the test fails and the script closes every box and the main
// window, so that the procedure returns.
class UiScript {
  public:
    // How long a wait is polled, and how long the procedure may take to return after the
    // last step, before the test fails.
    static constexpr int DefaultTimeoutMs = 20000;

    void Do(std::function<void()> action) { steps_.push_back({"", std::move(action), nullptr}); }
    void WaitFor(std::string what, std::function<bool()> condition) {
        steps_.push_back({std::move(what), nullptr, std::move(condition)});
    }

    // Starts ticking; `window` and `program` are those of the procedure under test.
    void Start(ui::MainWindow* window, ProgramWide* program, int timeoutMs = DefaultTimeoutMs) {
        window_ = window;
        program_ = program;
        timeoutMs_ = timeoutMs;
        clock_.start();
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this]() { Tick(); });
        timer_.start();
    }

    bool Finished() const { return next_ >= steps_.size(); }
    bool Failed() const { return failed_; }

  private:
    struct Step {
        std::string what;
        std::function<void()> action;
        std::function<bool()> condition;
    };

    void Tick() {
        if (busy_) {
            return;
        }
        busy_ = true;
        if (failed_) {
            Bail();
        } else if (next_ < steps_.size()) {
            Step& step = steps_[next_];
            if (step.action) {
                step.action();
                ++next_;
                clock_.restart();
            } else if (step.condition()) {
                ++next_;
                clock_.restart();
            } else if (clock_.elapsed() > timeoutMs_) {
                ADD_FAILURE() << "timed out waiting for: " << step.what;
                failed_ = true;
            }
        } else if (clock_.elapsed() > timeoutMs_) {
            // Every step is done, but the procedure has not returned.
            ADD_FAILURE() << "the window procedure did not end after the last step";
            failed_ = true;
        }
        busy_ = false;
    }

    // Ends the procedure: every open box is turned down, then the window is closed.
    void Bail() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(QDialog::Rejected);
            } else {
                modal->close();
            }
            return;
        }
        if (window_ != nullptr && window_->isVisible()) {
            program_->KeyCode = 0;
            window_->close();
        } else if (window_ != nullptr) {
            // Already hidden by a close the loop did not act on: Exit ends it.
            window_->Post(ui::control::ExitItem);
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool busy_ = false;
    bool failed_ = false;
    ui::MainWindow* window_ = nullptr;
    ProgramWide* program_ = nullptr;
    int timeoutMs_ = DefaultTimeoutMs;
    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace quorvane::test
