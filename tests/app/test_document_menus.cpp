#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

// The two document screens in the main window: each exists once, its menu item restores it, and one
// being open does not stop the other from opening.
class TestDocumentMenus final : public QObject {
    Q_OBJECT
private slots:
    void singleInstanceEach();
};

void TestDocumentMenus::singleInstanceEach()
{
    TestDataFolder f;
    QTemporaryDir work;
    QFile p(QDir(work.path()).filePath("app_path.txt"));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(f.path().toUtf8());
    p.close();
    TestContext t;
    MainWindow w(t.ctx, work.path());
    w.setScreens(allScreens(w, work.path()));
    QVERIFY(w.startUp());
    t.session.UserLevel = 1;
    w.resize(1366, 728);
    w.show();
    QWidget* fee = w.openScreen("mout_stock");
    QVERIFY(fee);
    QCOMPARE(fee->objectName(), QStringLiteral("Tmobile"));
    auto* sub = qobject_cast<QMdiSubWindow*>(fee->parentWidget());
    QVERIFY(sub);
    sub->showMinimized();
    QWidget* purchases = w.openScreen("min_stock");
    QVERIFY(purchases);
    QCOMPARE(purchases->objectName(), QStringLiteral("TInstock"));
    QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(w.openScreen("mout_stock"), fee);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(w.openScreen("min_stock"), purchases);
    QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
    // The screen in its frame fits the office's work area.
    QVERIFY(sub->frameGeometry().bottom() < w.mdiArea()->height());
    QVERIFY(sub->frameGeometry().right() < w.mdiArea()->width());
    QVERIFY(t.dialogs.shown.isEmpty());
    w.mdiArea()->closeAllSubWindows();
    QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
}

KORVANE_TEST_CLASS(TestDocumentMenus)
#include "test_document_menus.moc"
