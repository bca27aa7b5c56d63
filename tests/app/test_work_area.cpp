#include "DemoEstate.h"
#include "Fakes.h"
#include "FolderScreenSupport.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/Tpasswd_full.h"
#include "documents/DocumentScreen.h"
#include "registry/RegistryPattern.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Every menu screen on a 1366 x 768 display, the main window filling it: each screen opens inside the
// work area, sized for its largest state, so that a panel that a button opens or closes keeps every
// enabled button inside, changes neither the window's size nor the place of a button. The screens come
// from the screen table, so a screen added later is checked as well.
class TestWorkArea final : public QObject {
    Q_OBJECT
private slots:
    // Each case starts without the places of earlier windows.
    void init() { QSettings().remove(QStringLiteral("windows")); }
    void everyButtonInsideTheWorkArea_data();
    void everyButtonInsideTheWorkArea();
    void accountStaffSearchInsideTheWorkArea_data();
    void accountStaffSearchInsideTheWorkArea();
    void entryModeAsksBeforeClosing_data();
    void entryModeAsksBeforeClosing();
    void exitAndLogoutStopForKeptTyping();
    void screenOpensWhereItWas();
};

namespace {

// One row per item of the screen table.
void addScreenRows()
{
    QTest::addColumn<QString>("item");
    for (const QString& n : screenNames())
        QTest::newRow(qPrintable(n)) << n;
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

// The main window on a test data folder, filling a 1366 x 768 display less a task bar of 40 pixels (the
// window frame is the platform's). The folder's rows are written before start(), which adds the level-1
// account "admin" (password "x") of staff "001".
struct Office {
    TestDataFolder f;
    QTemporaryDir work;
    TestContext t;
    std::optional<MainWindow> w;

    bool start()
    {
        f.exec("INSERT INTO market (usrname, passwd, name, position, ac1, per_no) VALUES ('admin', 'x', 'Admin', '', "
               "1, '001')");
        QFile p(QDir(work.path()).filePath("app_path.txt"));
        if (!p.open(QIODevice::WriteOnly))
            return false;
        p.write(f.path().toUtf8());
        p.close();
        w.emplace(t.ctx, work.path());
        w->setScreens(allScreens(*w, work.path()));
        if (!w->startUp())
            return false;
        w->setGeometry(0, 0, 1366, 728);
        w->show();
        return true;
    }
    // Started with that account's level and staff in the session, as after its login.
    bool startAsAdmin()
    {
        if (!start())
            return false;
        t.session.UserLevel = 1;
        t.session.UserStaffNo = "001";
        return true;
    }
};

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

// The place of every button a clerk sees, in the child window's frame, by name and caption.
QHash<QString, QRect> buttonPlaces(QWidget* sub)
{
    QHash<QString, QRect> places;
    for (QAbstractButton* b : sub->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->size().isEmpty() && !b->objectName().isEmpty())
            places.insert(b->objectName() + QLatin1Char('|') + b->text(),
                          QRect(b->mapTo(sub, QPoint(0, 0)), b->size()));
    return places;
}

// What changed between two moments: the window's size, and every button seen at both that moved.
QStringList moved(const QSize& before, const QHash<QString, QRect>& placesBefore, QWidget* sub)
{
    QStringList out;
    if (sub->size() != before)
        out << QStringLiteral("window %1x%2, was %3x%4")
                   .arg(sub->width())
                   .arg(sub->height())
                   .arg(before.width())
                   .arg(before.height());
    const QHash<QString, QRect> now = buttonPlaces(sub);
    for (auto it = placesBefore.cbegin(); it != placesBefore.cend(); ++it) {
        const auto n = now.constFind(it.key());
        if (n != now.cend() && n.value() != it.value())
            out << QStringLiteral("%1 at %2,%3 %4x%5, was %6,%7 %8x%9")
                       .arg(it.key())
                       .arg(n->x())
                       .arg(n->y())
                       .arg(n->width())
                       .arg(n->height())
                       .arg(it->x())
                       .arg(it->y())
                       .arg(it->width())
                       .arg(it->height());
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
    addScreenRows();
}

void TestWorkArea::everyButtonInsideTheWorkArea()
{
    QFETCH(QString, item);
    Office o;
    TestDataFolder& f = o.f;
    f.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES ('99/1', 'สมชาย ใจดี', "
           "50, 'สด', 0)");
    f.exec(
        "INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES ('000001', 'กข 1234', '99/1', '2024-03-31')");
    f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง', 0, 0)");
    f.exec("INSERT INTO supply (cust_no, cust_name, cust_cre, cust_disc) VALUES ('S001', 'ร้านวัสดุ', 'สด', 0)");
    f.exec("INSERT INTO card (pro_no, pro_name) VALUES ('V001', 'บัตร 1')");
    QVERIFY(o.startAsAdmin());
    TestContext& t = o.t;
    MainWindow& w = *o.w;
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

    // Each panel-opening button in turn: its panel keeps every button inside, and neither it nor its
    // closing changes the window's size or moves a button seen before.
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
        const QSize sizeBefore = sub->size();
        const QHash<QString, QRect> placesBefore = buttonPlaces(sub);
        opener->click();
        settle();
        faults = outside(w.mdiArea(), screen);
        QVERIFY2(faults.isEmpty(), qPrintable(what + ":\n" + faults.join('\n')));
        faults = moved(sizeBefore, placesBefore, sub);
        QVERIFY2(faults.isEmpty(), qPrintable(what + " opened:\n" + faults.join('\n')));
        for (int k = 0; k < 3; ++k) {
            QAbstractButton* closer = visibleButton(screen, kClosers);
            if (!closer)
                break;
            const QSize sizeOpen = sub->size();
            const QHash<QString, QRect> placesOpen = buttonPlaces(sub);
            const QString closing = closer->objectName() + " \"" + closer->text() + "\"";
            closer->click();
            settle();
            if (sub->isVisible()) {
                faults = moved(sizeOpen, placesOpen, sub);
                QVERIFY2(faults.isEmpty(), qPrintable(what + " closed by " + closing + ":\n" + faults.join('\n')));
            }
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
    Office o;
    TestDataFolder& f = o.f;
    for (int i = 1; i <= 30; ++i)
        f.exec(
            QStringLiteral("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('%1', 'พนักงาน %1', 0, 0)")
                .arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(o.start());
    MainWindow& w = *o.w;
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

namespace {

// The captions of the buttons that start an add or an edit, of the screen or of one of its panels.
const QStringList kEntryOpeners{QStringLiteral("เพิ่ม"), QStringLiteral("แก้ไข")};

QString caption(const QAbstractButton* b)
{
    return b->text().remove(QLatin1Char('&')).trimmed();
}

// The entry fields a clerk can type in now.
QList<QLineEdit*> writableFields(QWidget* screen)
{
    QList<QLineEdit*> out;
    for (QLineEdit* e : screen->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
            out << e;
    return out;
}

} // namespace

void TestWorkArea::entryModeAsksBeforeClosing_data()
{
    addScreenRows();
}

// Every screen of the table with a "เพิ่ม" or "แก้ไข" button, on a sample estate so that each has
// something to edit: after the button and a typed character, closing the window asks; No keeps it open
// with the typing, Yes closes it. A screen without such a button has no entry mode to lose.
void TestWorkArea::entryModeAsksBeforeClosing()
{
    QFETCH(QString, item);
    Office o;
    TestDataFolder& f = o.f;
    DemoEstate::Sizes sizes;
    sizes.houses = 4;
    sizes.passes = 6;
    sizes.today = QDate(2024, 3, 5);
    QString error;
    QVERIFY2(DemoEstate::fill(f.db(), sizes, &error), qPrintable(error));
    QVERIFY(o.startAsAdmin());
    TestContext& t = o.t;
    MainWindow& w = *o.w;
    t.clock.set(sizes.today);

    const auto openItem = [&w, &item]() -> QWidget* {
        QWidget* s = w.openScreen(item);
        settle();
        return s;
    };
    QWidget* screen = openItem();
    if (!screen)
        return; // a report straight to preview
    QStringList openers;
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && kEntryOpeners.contains(caption(b)))
            openers << b->objectName() + QLatin1Char('|') + caption(b);
    if (openers.isEmpty()) {
        w.mdiArea()->closeAllSubWindows();
        QSKIP("no เพิ่ม or แก้ไข button: nothing typed to lose");
    }
    QVERIFY2(t.dialogs.shown.isEmpty(), qPrintable(t.dialogs.shown.join('\n')));

    const QString question = QStringLiteral("confirm: ") + RegistryPattern::discardQuestion();
    for (const QString& opener : std::as_const(openers)) {
        if (!screen)
            screen = openItem();
        QVERIFY(screen);
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        QVERIFY(sub);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
            if (b->objectName() + QLatin1Char('|') + caption(b) == opener)
                button = b;
        QVERIFY2(button && button->isEnabled(), qPrintable(opener));
        const QList<QLineEdit*> before = writableFields(screen);
        // A refusal (the row shown may not be edited, no row chosen): the clerk picks another row of the
        // screen's list, or the next record, and presses again.
        QStringList refusals;
        for (int attempt = 0; attempt < 3; ++attempt) {
            button->click();
            settle();
            if (t.dialogs.shown.isEmpty())
                break;
            refusals << t.dialogs.shown;
            t.dialogs.clear();
            bool picked = false;
            for (QTableView* v : screen->findChildren<QTableView*>())
                if (!picked && v->isVisible() && v->model() && v->model()->rowCount() > attempt) {
                    v->selectRow(v->model()->rowCount() - 1 - attempt);
                    picked = true;
                }
            if (QAbstractButton* next = visibleButton(screen, {QStringLiteral(">")}); next && !picked)
                next->click();
            settle();
        }
        QVERIFY2(t.dialogs.shown.isEmpty(), qPrintable(opener + ":\n" + refusals.join('\n')));
        // The field to type in: the one with the cursor, else the first that the button opened.
        QLineEdit* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const QList<QLineEdit*> now = writableFields(screen);
        if (!field || !now.contains(field))
            field = nullptr;
        for (QLineEdit* e : now)
            if (!field && !before.contains(e))
                field = e;
        QVERIFY2(field, qPrintable(opener + ": no field opened for typing"));
        // A character added at the end, or in place of what a full field holds.
        const QString old = field->text();
        field->end(false);
        QTest::keyClicks(field, "7");
        for (const char* c : {"7", "x"})
            if (field->text() == old) {
                field->selectAll();
                QTest::keyClicks(field, c);
            }
        const QString typed = field->text();
        QVERIFY2(typed != old, qPrintable(opener + ": " + field->objectName() + " takes no typing"));
        QVERIFY2(t.dialogs.shown.isEmpty(), qPrintable(opener + ":\n" + t.dialogs.shown.join('\n')));

        // The window's close box, answered No: the window stays with what was typed.
        t.dialogs.answerNo();
        sub->close();
        settle();
        const QStringList asked = t.dialogs.shown;
        const bool pending = t.dialogs.pendingAnswers();
        while (t.dialogs.pendingAnswers())
            t.dialogs.confirm(QString());
        t.dialogs.clear();
        QVERIFY2(!pending && asked == QStringList{question},
                 qPrintable(opener + " closed " + (sub ? "with " : "without asking; ") + asked.join('\n')));
        QVERIFY2(sub && sub->isVisible(), qPrintable(opener + ": closed after No"));
        QCOMPARE(field->text(), typed);

        // Answered Yes: the window goes.
        t.dialogs.answerYes();
        sub->close();
        QTRY_VERIFY2(!sub, qPrintable(opener + ": still open after Yes"));
        QVERIFY(!t.dialogs.pendingAnswers());
        t.dialogs.clear();
        screen = nullptr;
    }
}

// The typing a clerk keeps stops what would close its window: Ctrl+W, the main window's exit (after its
// own questions, and without calling the screen one still at work) and the logout of the account
// screen. Yes lets each go on.
void TestWorkArea::exitAndLogoutStopForKeptTyping()
{
    Office o;
    TestDataFolder& f = o.f;
    f.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES ('99/1', 'สมชาย ใจดี', "
           "50, 'สด', 0)");
    f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง', 0, 0)");
    QVERIFY(o.start());
    TestContext& t = o.t;
    MainWindow& w = *o.w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString discard = QStringLiteral("confirm: ") + RegistryPattern::discardQuestion();

    // Logged in on the account screen, an account half typed: Logout asks, No keeps the login and the typing.
    auto* login = qobject_cast<Tpasswd_full*>(w.openScreen("mlogin"));
    QVERIFY(login);
    settle();
    login->EditLoginName->setText("admin");
    login->EditPassword->setText("x");
    login->ButtonLogin->click();
    settle();
    QCOMPARE(t.session.UserLevel, 1);
    login->ButtonAdd->click();
    login->EditDisplayName->setText("Clerk");
    t.dialogs.clear();
    t.dialogs.answerNo();
    login->ButtonLogout->click();
    settle();
    QCOMPARE(t.dialogs.shown, QStringList{discard});
    QCOMPARE(t.session.UserLevel, 1);
    QCOMPARE(login->EditDisplayName->text(), QStringLiteral("Clerk"));
    QPointer<QMdiSubWindow> loginSub = qobject_cast<QMdiSubWindow*>(login->parentWidget());
    QVERIFY(loginSub && loginSub->isVisible());
    t.dialogs.clear();
    t.dialogs.answerYes();
    login->ButtonLogout->click();
    QTRY_VERIFY(!loginSub);
    QCOMPARE(t.dialogs.shown, QStringList{discard});
    QCOMPARE(t.session.UserLevel, 0);

    t.session.UserLevel = 1;
    t.session.UserStaffNo = "001";
    auto* fee = qobject_cast<DocumentScreen*>(w.openScreen("mout_stock"));
    QVERIFY(fee);
    settle();
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(fee->parentWidget());
    fee->SpeedButton1->click();
    fee->DBEdit3->setText("PO-7");
    fee->DBEdit3->setFocus();
    t.dialogs.clear();

    // Ctrl+W, the sub-window's close key.
    t.dialogs.answerNo();
    QTest::keyClick(fee->DBEdit3, Qt::Key_W, Qt::ControlModifier);
    settle();
    QCOMPARE(t.dialogs.shown, QStringList{discard});
    QVERIFY(sub && sub->isVisible());
    QCOMPARE(fee->mode(), QStringLiteral("add"));
    QCOMPARE(fee->DBEdit3->text(), QStringLiteral("PO-7"));

    // The exit: its own questions, then the screen's; No stops the exit there.
    t.dialogs.clear();
    t.dialogs.answerYes(); // ต้องการเลิกการทำงาน ?
    t.dialogs.answerNo();  // no backup now
    t.dialogs.answerNo();  // keep the typing
    QVERIFY(!w.close());
    QVERIFY(!t.dialogs.pendingAnswers());
    QCOMPARE(t.dialogs.shown.size(), 4);
    QCOMPARE(t.dialogs.shown.at(0), QStringLiteral("confirm: ต้องการเลิกการทำงาน ?"));
    QCOMPARE(t.dialogs.shown.last(), discard);
    QVERIFY(w.isVisible() && sub && sub->isVisible());
    QCOMPARE(fee->DBEdit3->text(), QStringLiteral("PO-7"));

    t.dialogs.clear();
    t.dialogs.answerYes();
    t.dialogs.answerNo();
    t.dialogs.answerYes(); // drop the typing
    QVERIFY(w.close());
    QCOMPARE(t.dialogs.shown.last(), discard);
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    // Nothing of the typed document was written.
    QCOMPARE(f.scalar("SELECT count(*) FROM invoice").toInt(), 0);
}

// A screen opens at the place and size its window had when it last closed on this workstation; on a
// smaller display it is moved and cut to fit inside the work area.
void TestWorkArea::screenOpensWhereItWas()
{
    Office o;
    QVERIFY(o.startAsAdmin());
    MainWindow& w = *o.w;
    const auto subOf = [](QWidget* screen) { return qobject_cast<QMdiSubWindow*>(screen->parentWidget()); };
    QWidget* screen = w.openScreen("mref_cust");
    QVERIFY(screen);
    settle();
    QMdiSubWindow* sub = subOf(screen);
    // Wider than it opened, at the lower right of the work area.
    const QSize area = w.mdiArea()->viewport()->size();
    const QSize wider(std::min(sub->width() + 80, area.width() - 20), sub->height());
    const QRect place(QPoint(area.width() - wider.width() - 10, area.height() - wider.height()), wider);
    QVERIFY(place.y() >= 0 && place.x() > 0 && wider.width() > sub->width());
    sub->setGeometry(place);
    settle();
    sub->close();
    QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());

    screen = w.openScreen("mref_cust");
    QVERIFY(screen);
    settle();
    QCOMPARE(subOf(screen)->geometry(), place);
    // Another screen keeps its own place.
    QWidget* other = w.openScreen("mref_sale");
    QVERIFY(other);
    settle();
    QVERIFY(subOf(other)->pos() != place.topLeft());
    w.mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());

    // A narrower display: the window is moved back inside the work area.
    w.setGeometry(0, 0, 1100, 728);
    settle();
    screen = w.openScreen("mref_cust");
    QVERIFY(screen);
    settle();
    const QRect smaller = w.mdiArea()->viewport()->rect();
    QVERIFY2(smaller.contains(subOf(screen)->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                                         .arg(subOf(screen)->x())
                                                                         .arg(subOf(screen)->y())
                                                                         .arg(subOf(screen)->width())
                                                                         .arg(subOf(screen)->height())
                                                                         .arg(smaller.width())
                                                                         .arg(smaller.height())));
    QStringList faults = outside(w.mdiArea(), screen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    w.mdiArea()->closeAllSubWindows();
}

KORVANE_TEST_CLASS(TestWorkArea)
#include "test_work_area.moc"
