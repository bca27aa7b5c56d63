/*
 * Checks how the working folder is chosen and how argument lists turn into start options. The
 * data-driven test builds a current and a home folder under one temporary folder, puts
 * app_path.txt in both, on the home side alone or in neither, and expects defaultWorkingFolder and
 * an option-free parse to give the same answer. The other test passes fixed argument lists to
 * parse and reads back exitNow, output and workingFolder. The two folders are handed in as
 * arguments, so the real ones play no part.
 */
#include "TestMain.h"
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine final : public QObject {
    Q_OBJECT
private slots:
    void workingFolder_data();
    void workingFolder();
    void options();
};

namespace {
void touchAppPath(const QString& folder)
{
    // A failing QVERIFY leaves this helper but not the test that called it; the caller goes on
    // with the failure already recorded.
    QVERIFY(QDir().mkpath(folder));
    QFile f(QDir(folder).filePath(QStringLiteral("app_path.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("/data/");
}
} // namespace

void TestCommandLine::workingFolder_data()
{
    QTest::addColumn<bool>("inCurrent");
    QTest::addColumn<bool>("inHome");
    QTest::addColumn<QString>("expected"); // "current" or "home"
    QTest::newRow("current folder holds it") << true << true << QStringLiteral("current");
    QTest::newRow("only ~/korvane holds it") << false << true << QStringLiteral("home");
    QTest::newRow("neither: the current folder reports it") << false << false << QStringLiteral("current");
}

void TestCommandLine::workingFolder()
{
    QFETCH(bool, inCurrent);
    QFETCH(bool, inHome);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString current = tmp.filePath(QStringLiteral("cwd"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(current));
    QVERIFY(QDir().mkpath(home));
    if (inCurrent)
        touchAppPath(current);
    if (inHome)
        touchAppPath(QDir(home).filePath(QStringLiteral("korvane")));
    // In the home row this is <tmp>/home/korvane. In the last row that subfolder is never created,
    // and the current folder wins although it is empty.
    const QString want = expected == QLatin1String("home") ? QDir(home).filePath(QStringLiteral("korvane")) : current;
    QCOMPARE(CommandLine::defaultWorkingFolder(current, home), want);
    QCOMPARE(CommandLine::parse({QStringLiteral("korvane")}, current, home).workingFolder, want);
}

void TestCommandLine::options()
{
    // The expected output "korvane 2.5\n" is built from this value, so it must be set before parse
    // runs.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5"));
    const QString cwd = QStringLiteral("/nowhere/cwd");
    const QString home = QStringLiteral("/nowhere/home");

    const CommandLine::Options version =
        CommandLine::parse({QStringLiteral("korvane"), QStringLiteral("--version")}, cwd, home);
    QVERIFY(version.exitNow);
    QCOMPARE(version.output, QStringLiteral("korvane 2.5\n"));

    const CommandLine::Options help = CommandLine::parse({QStringLiteral("korvane"), QStringLiteral("-h")}, cwd, home);
    QVERIFY(help.exitNow);
    QVERIFY(help.output.contains(QStringLiteral("--workdir")));

    const CommandLine::Options named = CommandLine::parse(
        {QStringLiteral("korvane"), QStringLiteral("--workdir"), QStringLiteral("/office/work")}, cwd, home);
    QVERIFY(!named.exitNow);
    QCOMPARE(named.workingFolder, QStringLiteral("/office/work"));

    // Qt's own options and unknown ones never stop the start.
    const CommandLine::Options qtOption = CommandLine::parse(
        {QStringLiteral("korvane"), QStringLiteral("-platform"), QStringLiteral("offscreen")}, cwd, home);
    QVERIFY(!qtOption.exitNow);
    QCOMPARE(qtOption.workingFolder, cwd);
    // Text in output does not by itself mean that the program should end; exitNow decides that.
    QVERIFY(!qtOption.output.isEmpty());
}

KORVANE_TEST_CLASS(TestCommandLine)
#include "test_command_line.moc"
