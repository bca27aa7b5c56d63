#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/Tpasswd_full.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Every menu screen on a 1366 x 768 display, the main window filling it: each screen opens inside the
// work area, every panel that a button opens keeps every enabled button inside it, and the window goes
// back to its size once the panel closes. The screens come from the screen table, so a screen added
// later is checked as well.
class TestWorkArea final : public QObject {
    Q_OBJECT
private slots:
    void everyButtonInsideTheWorkArea_data();
    void everyButtonInsideTheWorkArea();
    void accountStaffSearchInsideTheWorkArea_data();
    void accountStaffSearchInsideTheWorkArea();
};

namespace {

QStringList screenNames()
{
    struct NoMenu final : MenuState {
        void setItemEnabled(const QString&, bool) override {}
        bool isItemEnabled(const QString&) const override { return true; }
        void applyLoggedOut() override {}
    } menu;
    QStringList names = allScreens(menu, QDir::tempPath()).keys();
    names.sort();
    return names;
}

// The captions of the buttons that open a panel or an entry mode, and of those that close it again.
const QStringList kOpeners{QStringLiteral("เพิ่ม"), QStringLiteral("แก้ไข"), QStringLiteral("ค้น"), QStringLiteral("ค้นหา")};
const QStringList kClosers{QStringLiteral("ยกเลิก"), QStringLiteral("ปิด")};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

// Every enabled, visible button of the screen lies inside the MDI area's viewport.
QStringList outside(QMdiArea* mdi, QWidget* screen)
{
    QStringList out;
    const QRect area = mdi->viewport()->rect();
    // A screen squeezed below what its layout needs lays its controls over each other.
    const QSize needed = screen->minimumSizeHint();
    if (screen->width() < needed.width() || screen->height() < needed.height())
        out << QStringLiteral("%1 squeezed to %2x%3, needs %4x%5")
                   .arg(screen->objectName())
                   .arg(screen->width())
                   .arg(screen->height())
                   .arg(needed.width())
                   .arg(needed.height());
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        // Hidden, disabled or without size (a grid's corner button), it is nothing a clerk must press.
        if (!b->isVisibleTo(screen) || !b->isEnabled() || !b->isVisible() || b->size().isEmpty())
            continue;
        // A grid's corner button has no size when the grid hides a header: nothing there can be pressed.
        if (b->size().isEmpty())
            continue;
        const QRect r(b->mapTo(mdi->viewport(), QPoint(0, 0)), b->size());
        if (!area.contains(r))
            out << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 (area %7x%8)")
                       .arg(b->objectName(), b->text())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(area.width())
                       .arg(area.height());
    }
    return out;
}

QAbstractButton* visibleButton(QWidget* screen, const QStringList& captions)
{
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && captions.contains(b->text().remove(QLatin1Char('&')).trimmed()))
            return b;
    return nullptr;
}

} // namespace

void TestWorkArea::everyButtonInsideTheWorkArea_data()
{
    QTest::addColumn<QString>("item");
    for (const QString& n : screenNames())
        QTest::newRow(qPrintable(n)) << n;
}

void TestWorkArea::everyButtonInsideTheWorkArea()
{
    QFETCH(QString, item);
    TestDataFolder f;
    f.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES ('99/1', 'สมชาย ใจดี', "
           "50, 'สด', 0)");
    f.exec(
        "INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES ('000001', 'กข 1234', '99/1', '2024-03-31')");
    f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง', 0, 0)");
    f.exec("INSERT INTO supply (cust_no, cust_name, cust_cre, cust_disc) VALUES ('S001', 'ร้านวัสดุ', 'สด', 0)");
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V001', 'บัตร 1')");
    f.exec("INSERT INTO market (usrname, passwd, name, position, ac1, per_no) VALUES ('admin', 'x', 'Admin', '', 1, "
           "'001')");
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
    t.session.UserStaffNo = "001";
    // A 1366 x 768 display less a task bar of 40 pixels; the window frame is the platform's.
    w.setGeometry(0, 0, 1366, 728);
    w.show();
    QWidget* screen = w.openScreen(item);
    if (!screen)
        return; // a report straight to preview
    settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    QVERIFY(sub);
    QStringList faults = outside(w.mdiArea(), screen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // KORVANE_GRAB=prefix saves what the clerk sees, as opened and maximised, to look at.
    if (qEnvironmentVariableIsSet("KORVANE_GRAB"))
        w.grab().save(qEnvironmentVariable("KORVANE_GRAB") + item + ".png");
    const QSize opened = sub->size();

    // Each panel-opening button in turn: its panel keeps every button inside, and closing it brings the
    // window back to its size.
    QStringList pressed;
    for (int round = 0; round < 6; ++round) {
        QAbstractButton* opener = nullptr;
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
            if (b->isVisible() && b->isEnabled() && kOpeners.contains(caption) &&
                !pressed.contains(b->objectName() + caption)) {
                opener = b;
                break;
            }
        }
        if (!opener)
            break;
        pressed << opener->objectName() + opener->text().remove(QLatin1Char('&')).trimmed();
        const QString what = opener->objectName() + " \"" + opener->text() + "\"";
        opener->click();
        settle();
        faults = outside(w.mdiArea(), screen);
        QVERIFY2(faults.isEmpty(), qPrintable(what + ":\n" + faults.join('\n')));
        for (int k = 0; k < 3; ++k) {
            QAbstractButton* closer = visibleButton(screen, kClosers);
            if (!closer)
                break;
            closer->click();
            settle();
        }
        // The window does not keep the size it grew to for the panel.
        QVERIFY2((sub->width() <= opened.width() && sub->height() <= opened.height()) || !sub->isVisible(),
                 qPrintable(QStringLiteral("%1: %2x%3 after its panel closed, %4x%5 when opened")
                                .arg(what)
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(opened.width())
                                .arg(opened.height())));
        if (!sub->isVisible())
            break;
    }
    // Maximised, the entry fields keep readable widths: a short code is not stretched across the window.
    if (sub->isVisible()) {
        sub->showMaximized();
        settle();
        if (qEnvironmentVariableIsSet("KORVANE_GRAB"))
            w.grab().save(qEnvironmentVariable("KORVANE_GRAB") + item + "-max.png");
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (!e->isVisible() || e->maxLength() <= 0 || e->maxLength() > 10 || !e->parent() ||
                e->parent()->inherits("QAbstractSpinBox") || e->parent()->inherits("QComboBox"))
                continue;
            QVERIFY2(e->width() <= 300, qPrintable(QStringLiteral("%1 (%2 characters) is %3 pixels wide")
                                                       .arg(e->objectName())
                                                       .arg(e->maxLength())
                                                       .arg(e->width())));
        }
    }
    t.dialogs.clear();
    while (t.dialogs.pendingAnswers())
        t.dialogs.confirm(QString());
}

void TestWorkArea::accountStaffSearchInsideTheWorkArea_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("as opened") << false;
    QTest::newRow("maximised") << true;
}

void TestWorkArea::accountStaffSearchInsideTheWorkArea()
{
    QFETCH(bool, maximized);
    TestDataFolder f;
    for (int i = 1; i <= 30; ++i)
        f.exec(
            QStringLiteral("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('%1', 'พนักงาน %1', 0, 0)")
                .arg(i, 3, 10, QLatin1Char('0')));
    f.exec("INSERT INTO market (usrname, passwd, name, position, ac1, per_no) VALUES ('admin', 'x', 'Admin', '', 1, "
           "'001')");
    QTemporaryDir work;
    QFile p(QDir(work.path()).filePath("app_path.txt"));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(f.path().toUtf8());
    p.close();
    TestContext t;
    MainWindow w(t.ctx, work.path());
    w.setScreens(allScreens(w, work.path()));
    QVERIFY(w.startUp());
    w.setGeometry(0, 0, 1366, 728);
    w.show();
    auto* screen = qobject_cast<Tpasswd_full*>(w.openScreen("mlogin"));
    QVERIFY(screen);
    settle();
    if (maximized)
        qobject_cast<QMdiSubWindow*>(screen->parentWidget())->showMaximized();
    settle();
    screen->EditLoginName->setText("admin");
    screen->EditPassword->setText("x");
    screen->ButtonLogin->click();
    settle();
    QVERIFY(screen->PanelAccount->isVisible());
    screen->ButtonAdd->click();
    screen->ButtonFindStaff->click();
    settle();
    QVERIFY(screen->PanelStaff->isVisible());
    if (qEnvironmentVariableIsSet("KORVANE_GRAB"))
        w.grab().save(qEnvironmentVariable("KORVANE_GRAB") + (maximized ? "max.png" : "normal.png"));
    QStringList faults = outside(w.mdiArea(), screen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The search box as well, so that a staff member can be found and the panel closed.
    const QRect search(screen->EditSearch->mapTo(w.mdiArea()->viewport(), QPoint(0, 0)), screen->EditSearch->size());
    QVERIFY(w.mdiArea()->viewport()->rect().contains(search));
    screen->ButtonCloseStaff->click();
    screen->ButtonCancel->click();
    settle();
    QVERIFY(!screen->PanelStaff->isVisible());
}

KORVANE_TEST_CLASS(TestWorkArea)
#include "test_work_area.moc"
