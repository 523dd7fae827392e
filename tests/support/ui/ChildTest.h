// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace quorvane::test {

// Runs the tests of `suite` of this test program in a child process, on the offscreen
// platform, with `environment` (the system's, with the test's own variables); they must
// all pass and the child end normally within two minutes. What the child said shows
// when it did not.
inline void ExpectChildSuitePasses(const QString& suite, QProcessEnvironment environment) {
    QProcess child;
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + suite + ".*"});
    if (!child.waitForFinished(120000)) {
        // Show what the child said before it hung: the step its script was waiting for.
        child.kill();
        child.waitForFinished();
        FAIL() << "the child did not end within 120 s:\n" << child.readAll().toStdString();
    }
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[       OK ] " + suite.toStdString() + "."), std::string::npos)
        << output;
}

}  // namespace quorvane::test
