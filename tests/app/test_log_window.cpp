/*
 * Checks the window that displays the program's log, once through its menu item in the running
 * main window and once built directly while no log file is being written. The log file is state
 * shared through Log, not part of the test context, so each test sets it with startFile() or
 * stopFile() before the window is created.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/TLog.h"
#include "data/Log.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Help → "บันทึกการทำงานของโปรแกรม" shows the program's log file in a window of its own.
class TestLogWindow final : public QObject {
    Q_OBJECT
private slots:
    void helpMenuShowsTheLog();
    void withoutAFile();
};

void TestLogWindow::helpMenuShowsTheLog()
{
    QTemporaryDir logs;
    Log::FileOptions o;
    o.folder = logs.path();
    QVERIFY(Log::startFile(o));
    // Logged before the window exists, so it must be there on the first load, without a reload.
    qCWarning(lcDb) << "first line of the day";

    TestDataFolder f;
    TestContext t;
    QTemporaryDir work;
    {
        // The inner scope closes the file, so the path is on disk before startUp().
        QFile file(QDir(work.path()).filePath("app_path.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.path().toUtf8());
    }
    MainWindow window(t.ctx, work.path());
    window.setScreens(allScreens(window, work.path()));
    QVERIFY(window.startUp());
    // In the Help menu, usable before anybody logs in.
    QAction* item = window.menuItem("mlog_file");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("บันทึกการทำงานของโปรแกรม"));
    QVERIFY(window.findChild<QMenu*>("mabout")->actions().contains(item));
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    auto* view = qobject_cast<TLog*>(window.mdiArea()->subWindowList().first()->widget());
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QStringLiteral(" บันทึกการทำงานของโปรแกรม"));
    QVERIFY(view->Memo1->isReadOnly());
    QVERIFY(view->Memo1->toPlainText().contains(QStringLiteral("first line of the day")));
    QCOMPARE(view->LabelFile->text(), QDir::toNativeSeparators(Log::filePath()));
    // New lines show after "โหลดใหม่"; choosing the item again brings the same window forward.
    qCWarning(lcDb) << "a later line";
    // This line was logged after the window had loaded, so the test reloads before looking for it.
    QTest::mouseClick(view->ButtonReload, Qt::LeftButton);
    QVERIFY(view->Memo1->toPlainText().contains(QStringLiteral("a later line")));
    item->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QVERIFY(t.dialogs.shown.isEmpty());
    // Ends logging into the temporary folder before that folder is removed at the end of the test.
    Log::stopFile();
}

void TestLogWindow::withoutAFile()
{
    // Puts logging into a known state, whichever test ran before.
    Log::stopFile();
    TestContext t;
    // The window needs only the context and a path, so no main window is built. With no log file,
    // the label carries a message in place of the path and the text stays empty.
    TLog view(t.ctx, Log::filePath());
    QCOMPARE(view.LabelFile->text(), QStringLiteral("โปรแกรมไม่ได้เขียนแฟ้มบันทึกการทำงาน"));
    QVERIFY(view.Memo1->toPlainText().isEmpty());
}

KORVANE_TEST_CLASS(TestLogWindow)
#include "test_log_window.moc"
