#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// korvane-setup run as a process, as an office runs it: its exit code and what it wrote. The test's
// target defines KORVANE_SETUP_EXE, the path of the built program.
struct SetupRun {
    int code = -1; // -1: it did not start
    QString out;
    QString err;
};

inline SetupRun runSetup(const QStringList& args, int waitMs, const QByteArray& input = {},
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVANE_SETUP_EXE), args);
    if (!p.waitForStarted())
        return {};
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(waitMs);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
