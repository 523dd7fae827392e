// SPDX-License-Identifier: MIT

// The main window on a log inside a disk image, through Main: File > Open takes the
// image, the caption names the image and the log, and File > Open Previous Boot reads
// BOOTLOG.PRV from the same image.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

#include "support/SmallLog.h"
#include "support/TempDir.h"
#include "support/posix/DiskImages.h"
#include "support/ui/UiTestSupport.h"

namespace quorvane::test {
namespace {

class DiskImageWindow : public ::testing::Test {
  protected:
    void WaitForRows(std::vector<std::string> rows) {
        script_.WaitFor("rows", [this, rows] { return ShownRows(*window_) == rows; });
    }
    void ExpectCaption(const char* pattern) {
        script_.Do([this, pattern] {
            const QRegularExpression caption{QString::fromLatin1(pattern)};
            EXPECT_TRUE(caption.match(window_->windowTitle()).hasMatch())
                << window_->windowTitle().toStdString();
        });
    }

    InTempFolder folder_;
    ProgramWide program_;
    UiScript script_;
    ui::MainWindow* window_ = nullptr;
};

TEST_F(DiskImageWindow, OpenTakesADiskImageAndOpenPreviousBootReadsTheBootBefore) {
    const TempDir& dir = folder_.Dir();
    DiskImageMaker disk(dir, "disk.img", 64, "label: dos\nstart=2048, size=60000, type=6\n");
    const std::string c = disk.Format(2048, 60000, "-F 16");
    // Written today, so that no notice comes between.
    disk.Copy(c, dir.Write("log.txt", SmallLog), "BOOTLOG.TXT", "+h +s");
    disk.Copy(c, dir.Write("prv.txt", "[00000100] A\r\n"), "BOOTLOG.PRV", "+h +s");
    const std::string image = disk.Convert("vdi", "", "win95.vdi");

    script_.Do([this] {
        EXPECT_FALSE(window_->IsControlEnabled(ui::control::OpenPreviousItem));
        window_->Item(ui::control::OpenItem)->trigger();
    });
    WithFileDialog(script_, "open dialog", [&image](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(image));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    WaitForRows(SmallLogRows);
    ExpectCaption(R"(^Quorvane \(win95\.vdi: BOOTLOG\.TXT \d\d/\d\d/\d\d \d\d:\d\d [AP]M\)$)");
    script_.Do([this] {
        EXPECT_TRUE(window_->IsControlEnabled(ui::control::OpenPreviousItem));
        window_->Item(ui::control::OpenPreviousItem)->trigger();
    });
    WaitForRows({" 0:00:14 |         |  A"});
    ExpectCaption(R"(^Quorvane \(win95\.vdi: BOOTLOG\.PRV \d\d/\d\d/\d\d \d\d:\d\d [AP]M\)$)");
    script_.Do([this] { window_->close(); });
    RunMain(program_, script_, {.Window = &window_, .CheckListModel = true});
}

}  // namespace
}  // namespace quorvane::test
