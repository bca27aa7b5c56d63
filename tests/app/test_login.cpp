/*
 * Drives the login screen through its own fields and buttons against a database in a test folder,
 * then checks the session, the menu items, the dialogs shown and the rows left in the tables.
 * LoginFixture holds the session, a recording menu and an open screen; AdminFixture adds a
 * finished level 1 login, and Second adds another window on the same session and menu. Tests of
 * the whole program build a MainWindow instead, led to the database by app_path.txt in its work
 * folder. The _data slots feed rows to the test of the same name, so their column names and types
 * must match its QFETCH lines. The moc include has to stay at the end, after the Q_OBJECT classes
 * it supplies code for.
 */
#include "Fakes.h"
#include "SecondWriter.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/AccountStore.h"
#include "app/AppScreens.h"
#include "app/MainWindow.h"
#include "app/MenuState.h"
#include "app/Passwords.h"
#include "app/SchemaUpgrade.h"
#include "app/Tpasswd_full.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Schema.h"
#include "registry/RegistryPattern.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every item the login changes or must leave alone, with its state and which were touched.
class FakeMenu final : public MenuState {
public:
    // The items named here exist before any login. Others, such as marrears or mchange_log, enter
    // the map when setItemEnabled first writes them, so the loop in menuByLevel sees those only
    // after a write.
    explicit FakeMenu(bool initial)
    {
        for (const char* n :
             {"mlogin",     "mdatatools", "mabout",     "mCheck_Head", "mchoose_database", "mlan",
              "mback",      "min_stock",  "mout_stock", "mprint_card", "mmgen_pay_all",    "mmadd_pay",
              "mmshow_pay", "mfront",     "min",        "mout",        "medit_in_out",     "mrep_in_out",
              "mref",       "mreport",    "mrestore"})
            state.insert(QString::fromLatin1(n), initial);
    }
    // The name is recorded even when the value does not change. That lets a test tell an item the
    // login set to off from one that was off already and left alone.
    void setItemEnabled(const QString& name, bool enabled) override
    {
        state[name] = enabled;
        touched.insert(name);
    }
    // An unknown name reads as off, and value() does not add it to the map as operator[] would.
    bool isItemEnabled(const QString& name) const override { return state.value(name); }
    void applyLoggedOut() override { ++loggedOut; }

    QHash<QString, bool> state;
    QSet<QString> touched;
    // Counts the calls of applyLoggedOut, which switches no item here. Items found off after a
    // logout were therefore written through setItemEnabled.
    int loggedOut = 0;
};

void addStaff(TestDataFolder& f, const QString& no, const QString& name)
{
    QSqlQuery q(f.db());
    q.prepare("INSERT INTO sale (sale_no, sale_name) VALUES (?, ?)");
    q.addBindValue(no);
    q.addBindValue(name);
    // By default QVERIFY leaves only this helper. A failed insert marks the test as failed, but
    // the caller goes on with the staff row missing.
    QVERIFY(q.exec());
}

// stored: the passwd text as it is in the row (a hash, or a plain password of an older file).
void addAccount(TestDataFolder& f, const QString& user, const QString& stored, const QString& name, const QVariant& ac1,
                const QString& perNo)
{
    QSqlQuery q(f.db());
    q.prepare("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES (?, ?, ?, ?, ?)");
    q.addBindValue(user);
    q.addBindValue(stored);
    q.addBindValue(name);
    // Bound as the caller gives it, so a row can also hold a value outside the levels 1 to 5, such
    // as the 0 and 7 of menuByLevel_data.
    q.addBindValue(ac1);
    q.addBindValue(perNo);
    QVERIFY(q.exec());
}

// The name must have its stored letter case, since the = in the query tells "manee" from "Manee".
// A failed query and a missing row give the same marker text, which matches no expected password,
// so the comparison in the test fails with a readable value. QVERIFY cannot be used here because
// the function returns a value.
QString storedPassword(TestDataFolder& f, const QString& user)
{
    QSqlQuery q(f.db());
    q.prepare("SELECT passwd FROM market WHERE usrname = ?");
    q.addBindValue(user);
    if (!q.exec() || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0).toString();
}

// The member order matters: members are destroyed in reverse, so the screen goes first, while the
// menu, the context and the database it works on still exist.
struct LoginFixture {
    TestDataFolder f;
    TestContext t;
    FakeMenu menu{false};
    std::unique_ptr<Tpasswd_full> screen;

    LoginFixture()
    {
        f.fillSession(t.session);
        addStaff(f, "001", "สมชาย ใจดี");
        addStaff(f, "002", "สมหญิง รักงาน");
        addStaff(f, "010", "มานะ อดทน");
        // The one account the fixture makes: level 1 with staff 001. The account tests count from
        // it, so a second account added here would break their expected counts of 1 and 2.
        addAccount(f, "somchai", Passwords::hash("Secret1"), "สมชาย", 1, "001");
        open();
    }
    // Replaces the screen and keeps the session, the menu and the database. The new screen is
    // built before the old one is destroyed. Tests use this to show what a fresh screen still
    // knows, such as a running login wait.
    void open()
    {
        screen = std::make_unique<Tpasswd_full>(t.ctx, menu);
        screen->show();
    }
    // Goes through the button and not through a method of the screen, so while ButtonLogin is
    // disabled the fields are filled and nothing is checked. The outcome is not returned; tests
    // read it from the session, the dialogs or the labels.
    void login(const QString& user, const QString& password)
    {
        screen->EditLoginName->setText(user);
        screen->EditPassword->setText(password);
        QTest::mouseClick(screen->ButtonLogin, Qt::LeftButton);
    }
    // Another login window of the same session and menu.
    struct Second {
        std::unique_ptr<Tpasswd_full> screen;
        // Context and menu stay the property of x, so x has to outlive this window. The first
        // screen stays open beside it, which is how a test sees one window react to a login made
        // in the other.
        explicit Second(LoginFixture& x) : screen(std::make_unique<Tpasswd_full>(x.t.ctx, x.menu)) { screen->show(); }
        void login(const QString& user, const QString& password)
        {
            screen->EditLoginName->setText(user);
            screen->EditPassword->setText(password);
            QTest::mouseClick(screen->ButtonLogin, Qt::LeftButton);
        }
    };
};

// Turns a new database into one of an older version: version 1 as the first version made it, a later
// one without the tables the versions after it added. False when that version cannot be made.
bool makeVersion(TestDataFolder& f, int version)
{
    // Version 1 has a builder of its own; the later versions are reached by taking tables away
    // from the newest one.
    if (version == 1)
        return makeVersionOne(f.db());
    // The tables a database of this version already has. With version 3 of 5, the loop keeps what
    // versions 2 and 3 added and drops what 4 and 5 added; with the newest version it drops
    // nothing.
    const QStringList keep = Schema::addedTableNames(version);
    QSqlQuery q(f.db());
    // A table name cannot be bound as a query value, so it is put into the statement text. The
    // names come from Schema itself.
    for (const QString& t : Schema::addedTableNames(Schema::latestVersion()))
        if (!keep.contains(t) && !q.exec(QStringLiteral("DROP TABLE %1").arg(t)))
            return false;
    // The number is written last, so a failed drop returns before the database claims the older
    // version.
    return q.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(version));
}

} // namespace

// Covers login, logout, duty and the upgrade offer. Tests pass nothing to each other: each builds
// its own data folder and session, so they can run alone or in another order.
class TestLogin final : public QObject {
    Q_OBJECT
private slots:
    void menuByLevel_data();
    void menuByLevel();
    void nameCaseAndPassword();
    void legacyPlainPasswordIsRehashed();
    void secondLoginAppliesItsLevel();
    void wrongPasswordKeepsTheSession_data();
    void wrongPasswordKeepsTheSession();
    void accountWithoutStaff();
    void onDutyAndLogout();
    void enterMovesThroughTheFields();
    void enterConfirmsTheDuty();
    void realMenuThroughMainWindow();
    void loginAfterTheDatabaseCameUp();
    void olderFileOffersTheUpgrade_data();
    void olderFileOffersTheUpgrade();
};

void TestLogin::menuByLevel_data()
{
    // The rows give the stored ac1, whether the right password is typed, the session level
    // expected and the items expected on. An item the login starts to set must be added to the
    // rows of the levels that get it, because menuByLevel takes an unlisted item to be off.
    QTest::addColumn<QVariant>("ac1");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("on");
    // The level table: every item not named in "on" of its row is off, except the "unchanged" cells.
    const QStringList level1{"mimport_register",
                             "mCheck_Head",
                             "mchoose_database",
                             "mlan",
                             "mback",
                             "min_stock",
                             "mout_stock",
                             "mprint_card",
                             "mmgen_pay_all",
                             "mmadd_pay",
                             "mfront",
                             "min",
                             "mout",
                             "medit_in_out",
                             "mrep_in_out",
                             "mref",
                             "mreport",
                             "mbank_import",
                             "marrears",
                             "mrestore"};
    // The record of changes to money is level 1's alone.
    QTest::newRow("1 Admin") << QVariant(1) << true << 1 << level1 + QStringList{"mchange_log"};
    // Level 1 without mchoose_database, mmgen_pay_all, mmadd_pay, mrestore and mchange_log, which
    // leaves 16 of its 21 items.
    QTest::newRow("2 manager") << QVariant(2) << true << 2
                               << QStringList{"mimport_register", "mCheck_Head", "mlan",   "mback",   "min_stock",
                                              "mout_stock",       "mprint_card", "mfront", "min",     "mout",
                                              "medit_in_out",     "mrep_in_out", "mref",   "mreport", "mbank_import",
                                              "marrears"};
    // Level 2 without mreport and mbank_import, so 14 items.
    QTest::newRow("3 supervisor") << QVariant(3) << true << 3
                                  << QStringList{"mimport_register", "mCheck_Head", "mlan",   "mback",   "min_stock",
                                                 "mout_stock",       "mprint_card", "mfront", "min",     "mout",
                                                 "medit_in_out",     "mrep_in_out", "mref",   "marrears"};
    QTest::newRow("4 staff") << QVariant(4) << true << 4 << QStringList{"mback",  "min_stock",    "mout_stock",
                                                                        "mfront", "medit_in_out", "mrep_in_out"};
    // The levels are not nested: min and mout are on here but off for level 4, while mback is on
    // for level 4 and off here. A test of the form "level at most n" would not give this table.
    QTest::newRow("5 counter") << QVariant(5) << true << 5 << QStringList{"mfront", "min", "mout", "mrep_in_out"};
    // The password is right in this row and the next, but a value outside 1 to 5 counts as level 0
    // and switches on none of the items listed by level.
    QTest::newRow("ac1 holds 0") << QVariant(0) << true << 0 << QStringList{};
    QTest::newRow("ac1 holds 7") << QVariant(7) << true << 0 << QStringList{};
    QTest::newRow("wrong password") << QVariant(1) << false << 0 << QStringList{};
}

void TestLogin::menuByLevel()
{
    QFETCH(QVariant, ac1);
    QFETCH(bool, rightPassword);
    QFETCH(int, level);
    QFETCH(QStringList, on);
    // Run from an all-on and an all-off menu, so that "unchanged" shows as kept either way.
    for (const bool initial : {true, false}) {
        // A new fixture for each pass, so the second pass does not start from the session or the
        // menu the first one left.
        LoginFixture x;
        // Assigning changes the contents of the menu object the screen already works on, and
        // empties touched as well. It has to come before the login, or the record of written items
        // would be lost.
        x.menu = FakeMenu(initial);
        addAccount(x.f, "user", Passwords::hash("pw"), "ผู้ใช้", ac1, "002");
        // The wrong password differs from the right one in letter case alone, so this row also
        // shows that the comparison is exact.
        x.login("user", rightPassword ? "pw" : "PW");
        QCOMPARE(x.t.session.UserLevel, level);
        QCOMPARE(x.screen->PanelAccount->isVisible(), level == 1);
        // These three must be on after a failed login too. In the pass that starts all off, they
        // can only be on because the login switched them on.
        for (const char* always : {"mlogin", "mdatatools", "mabout"})
            QVERIFY2(x.menu.state.value(QString::fromLatin1(always)), always);
        // This item is left alone at all levels, so it must be neither written nor changed. In the
        // all-on pass it stays on even after a failed login.
        QVERIFY(!x.menu.touched.contains("mmshow_pay"));
        QCOMPARE(x.menu.state.value("mmshow_pay"), initial);
        for (auto it = x.menu.state.cbegin(); it != x.menu.state.cend(); ++it) {
            const QString& item = it.key();
            if (item == "mlogin" || item == "mdatatools" || item == "mabout" || item == "mmshow_pay")
                continue;
            // At level 0 these two keep the state they had: on in the first pass, off in the
            // second. At levels 1 to 5 the login does write them, and they fall through to the
            // general check below.
            if (level == 0 && (item == "mmgen_pay_all" || item == "mmadd_pay")) {
                QVERIFY2(!x.menu.touched.contains(item), qPrintable(item));
                QCOMPARE(it.value(), initial);
                continue;
            }
            // The value alone would prove too little: in the all-off pass an item that should be
            // off looks right even if the login forgot it. Requiring the write as well catches
            // that.
            QVERIFY2(x.menu.touched.contains(item), qPrintable(item));
            QVERIFY2(it.value() == on.contains(item), qPrintable(item));
        }
        if (!rightPassword)
            QVERIFY(x.t.dialogs.shown.isEmpty()); // a failed login shows nothing
    }
}

void TestLogin::nameCaseAndPassword()
{
    LoginFixture x;
    // The name is found whatever its letter case; the password must match exactly.
    x.login("SOMCHAI", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 1);
    QVERIFY(x.t.dialogs.shown.isEmpty());
    // The greeting shows the name from the account row, while the staff label joins the number and
    // the name from the sale table. The two names differ in the test data, so a mix-up would show.
    QCOMPARE(x.screen->LabelGreeting->text(), QStringLiteral("Hello สมชาย"));
    QCOMPARE(x.screen->LabelStaff->text(), QStringLiteral("001 : สมชาย ใจดี"));
    QVERIFY(x.screen->ButtonOnDuty->isVisible());
    QCOMPARE(x.t.session.LoginStaffNo, QStringLiteral("001"));
    QCOMPARE(x.t.session.LoginStaffName, QStringLiteral("สมชาย ใจดี"));
    QVERIFY(x.screen->EditPassword->text().isEmpty()); // not kept after the check

    // Logged out from another login window: a password that differs in letter case does not match,
    // and a failed login with nobody logged in shows nothing.
    Tpasswd_full other(x.t.ctx, x.menu);
    // The window is never shown; QTest sends the click straight to the button. Only the shared
    // session and menu link this window to x.screen.
    QTest::mouseClick(other.ButtonLogout, Qt::LeftButton);
    QCOMPARE(x.t.session.UserLevel, 0);
    x.login("somchai", "secret1");
    QCOMPARE(x.t.session.UserLevel, 0);
    QVERIFY(x.t.dialogs.shown.isEmpty());
    QVERIFY(x.screen->LabelGreeting->text().isEmpty());
    QVERIFY(!x.screen->PanelAccount->isVisible());
    QVERIFY(!x.screen->ButtonOnDuty->isVisible());
    // The level 1 login had switched mref on, and the fake menu's logout handler changes no item,
    // so this off was written through setItemEnabled.
    QVERIFY(!x.menu.state.value("mref"));

    x.login("nobody", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 0);
    QVERIFY(x.t.dialogs.shown.isEmpty());
    // An account without a stored password never logs in, not even with an empty one.
    addAccount(x.f, "blank", "", "ว่าง", 1, "001");
    x.login("blank", "");
    QCOMPARE(x.t.session.UserLevel, 0);
}

void TestLogin::legacyPlainPasswordIsRehashed()
{
    LoginFixture x;
    // The password is 16 characters long, just what EditPassword accepts, so setText in login()
    // does not cut it. The stored name begins with a capital while the logins below type it in
    // other letter cases.
    addAccount(x.f, "Manee", "Plain-16-chars!!", "มานี", 2, "002");
    // A wrong password leaves the old row as it was.
    x.login("manee", "plain-16-chars!!");
    QCOMPARE(x.t.session.UserLevel, 0);
    QCOMPARE(storedPassword(x.f, "Manee"), QStringLiteral("Plain-16-chars!!"));
    // The right one logs in once by plain comparison and the row then holds its hash.
    x.login("manee", "Plain-16-chars!!");
    QCOMPARE(x.t.session.UserLevel, 2);
    const QString stored = storedPassword(x.f, "Manee");
    // The standard text form of an Argon2 hash begins with the name of its variant, so the prefix
    // shows that the row no longer holds the plain text.
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(Passwords::verify(stored, "Plain-16-chars!!"));
    QVERIFY(!stored.contains("Plain"));
    // From now on the hash decides.
    x.login("MANEE", "Plain-16-chars!!");
    QCOMPARE(x.t.session.UserLevel, 2);
    // One character short of the right password. Somebody is logged in by now, so this failure
    // shows a message, unlike the first one above.
    x.login("manee", "Plain-16-chars!");
    // The list is never cleared in this test, so a single entry also shows that the four logins
    // before this one were silent.
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: รหัสผ่านไม่ถูกต้อง")});
    QCOMPARE(x.t.session.UserLevel, 2);
    // Neither the login by hash nor the failed try has rewritten the row: replacing the password
    // happens once, at the first good login.
    QCOMPARE(storedPassword(x.f, "Manee"), stored);
    // The entry keeps its 16-character limit.
    QCOMPARE(x.screen->EditPassword->maxLength(), 16);
    QCOMPARE(x.screen->EditPassword->echoMode(), QLineEdit::Password);
}

void TestLogin::secondLoginAppliesItsLevel()
{
    LoginFixture x;
    addAccount(x.f, "guard", Passwords::hash("g"), "ยาม", 5, "010");
    x.login("guard", "g");
    QCOMPARE(x.t.session.UserLevel, 5);
    QVERIFY(!x.menu.state.value("mback"));
    QVERIFY(x.menu.state.value("min"));
    // No logout comes between these logins. Each one has to switch off what the level before it
    // had on, not merely add its own items.
    x.login("somchai", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 1);
    QVERIFY(x.menu.state.value("mback"));
    QVERIFY(x.menu.state.value("mmgen_pay_all"));
    QVERIFY(x.screen->PanelAccount->isVisible());
    x.login("guard", "g");
    QCOMPARE(x.t.session.UserLevel, 5);
    // On for level 1 and off for level 5, so this fails if a login only switches items on.
    QVERIFY(!x.menu.state.value("mmgen_pay_all"));
    QVERIFY(!x.menu.state.value("mref"));
    QVERIFY(!x.screen->PanelAccount->isVisible());
    QCOMPARE(x.t.session.LoginStaffNo, QStringLiteral("010"));
}

// Three ways to fail while a level 1 user is logged in. They expect the same message and the same
// kept session, so the answer does not tell a wrong password from an unknown name.
void TestLogin::wrongPasswordKeepsTheSession_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("own name, wrong password") << "somchai"
                                              << "Secret2";
    QTest::newRow("another account's name") << "guard"
                                            << "x";
    QTest::newRow("no such account") << "nobody"
                                     << "Secret1";
}

void TestLogin::wrongPasswordKeepsTheSession()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    LoginFixture x;
    addAccount(x.f, "guard", Passwords::hash("g"), "ยาม", 5, "010");
    x.login("somchai", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 1);
    // A copy with its own contents: QHash shares data only until one side is written, so later
    // writes to the menu do not change it.
    const QHash<QString, bool> menu = x.menu.state;
    // A mistyped login while somebody works: it is said, and nobody is logged out.
    x.login(name, password);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: รหัสผ่านไม่ถูกต้อง")});
    QCOMPARE(x.t.session.UserLevel, 1);
    // The whole map is compared. With nobody logged in, a failed login writes the level 0 menu, as
    // menuByLevel shows; here it must write nothing that differs.
    QCOMPARE(x.menu.state, menu);
    QCOMPARE(x.menu.loggedOut, 0);
    QCOMPARE(x.t.session.LoginStaffNo, QStringLiteral("001"));
    QCOMPARE(x.screen->LabelGreeting->text(), QStringLiteral("Hello สมชาย"));
    QVERIFY(x.screen->PanelAccount->isVisible());
    QVERIFY(x.screen->ButtonOnDuty->isVisible());
    QVERIFY(x.screen->EditPassword->text().isEmpty());
    // The login that was kept still confirms its duty.
    QTest::mouseClick(x.screen->ButtonOnDuty, Qt::LeftButton);
    // Pressing the duty button fills UserStaffNo from the login still in force, not from the name
    // typed in the failed try.
    QCOMPARE(x.t.session.UserStaffNo, QStringLiteral("001"));
    QCOMPARE(x.t.session.UserLevel, 1);
}

void TestLogin::accountWithoutStaff()
{
    LoginFixture x;
    // No staff row has the number 999, so the lookup behind this login finds nobody.
    addAccount(x.f, "temp", Passwords::hash("t"), "ชั่วคราว", 3, "999");
    // This login comes first so that a staff number, a greeting and a visible duty button exist
    // that the next one could wrongly leave behind.
    x.login("somchai", "Secret1");
    x.login("temp", "t");
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ยังไม่ได้กำหนดพนักงาน...")});
    // The missing staff member costs a message, the greeting and the duty button, but not the
    // login: level 3 and its menu apply.
    QCOMPARE(x.t.session.UserLevel, 3);
    QVERIFY(x.menu.state.value("mref"));
    QVERIFY(x.screen->LabelStaff->text().isEmpty());
    QVERIFY(x.screen->LabelGreeting->text().isEmpty());
    QVERIFY(!x.screen->ButtonOnDuty->isVisible());
    QVERIFY(x.t.session.LoginStaffNo.isEmpty()); // not the previous user's staff
}

void TestLogin::onDutyAndLogout()
{
    LoginFixture x;
    x.login("somchai", "Secret1");
    QTest::mouseClick(x.screen->ButtonOnDuty, Qt::LeftButton);
    QCOMPARE(x.t.session.UserStaffNo, QStringLiteral("001"));
    QCOMPARE(x.t.session.UserStaffName, QStringLiteral("สมชาย ใจดี"));
    QCOMPARE(x.t.session.LoginStaffNo, QStringLiteral("001"));
    // The fixture owns the screen, so its fields can still be read after it has closed. Inside the
    // main window a closed screen is deleted, as realMenuThroughMainWindow checks.
    QVERIFY(x.screen->EditLoginName->text().isEmpty());
    QVERIFY(!x.screen->isVisible());    // closed
    QCOMPARE(x.t.session.UserLevel, 1); // the level stays

    // A new screen on a session that is still at level 1: the logout works from a window that did
    // not make the login itself.
    x.open();
    QTest::mouseClick(x.screen->ButtonLogout, Qt::LeftButton);
    QCOMPARE(x.menu.loggedOut, 1);
    QCOMPARE(x.t.session.UserLevel, 0);
    QVERIFY(!x.screen->isVisible());
    QVERIFY(x.t.dialogs.shown.isEmpty());
}

void TestLogin::enterConfirmsTheDuty()
{
    LoginFixture x;
    QApplication::setActiveWindow(x.screen.get());
    // A widget has the keyboard focus only in the active window, so without this wait the hasFocus
    // checks could fail for reasons outside the screen.
    QVERIFY(QTest::qWaitForWindowActive(x.screen.get()));
    x.login("somchai", "Secret1");
    QTRY_VERIFY(x.screen->ButtonOnDuty->hasFocus());
    QTest::keyClick(x.screen->ButtonOnDuty, Qt::Key_Return);
    QCOMPARE(x.t.session.UserStaffNo, QStringLiteral("001"));
    QVERIFY(!x.screen->isVisible());
}

void TestLogin::enterMovesThroughTheFields()
{
    LoginFixture x;
    QApplication::setActiveWindow(x.screen.get());
    QVERIFY(QTest::qWaitForWindowActive(x.screen.get()));
    x.screen->EditLoginName->setFocus();
    QTest::keyClicks(x.screen->EditLoginName, "somchai");
    QTest::keyClick(x.screen->EditLoginName, Qt::Key_Return);
    // QTRY_VERIFY runs the event loop and tries again until its timeout, so a focus change made a
    // little later still passes.
    QTRY_VERIFY(x.screen->EditPassword->hasFocus());
    QTest::keyClicks(x.screen->EditPassword, "Secret1");
    QTest::keyClick(x.screen->EditPassword, Qt::Key_Return);
    QTRY_VERIFY(x.screen->ButtonLogin->hasFocus());
    QTest::keyClick(x.screen->ButtonLogin, Qt::Key_Return);
    QCOMPARE(x.t.session.UserLevel, 1);
    QTRY_VERIFY(x.screen->ButtonOnDuty->hasFocus());
    // The account fields: display name, user name, password, password again, level, then save.
    QTest::mouseClick(x.screen->ButtonEdit, Qt::LeftButton);
    QTRY_VERIFY(x.screen->EditDisplayName->hasFocus());
    // The stops after EditDisplayName, which already has the focus from the edit button. The order
    // in this array is the expected order of the Return key.
    QWidget* const order[] = {x.screen->EditUserName, x.screen->EditNewPassword, x.screen->EditNewPassword2,
                              x.screen->findChild<QRadioButton*>("RadioLevel1"), x.screen->ButtonSave};
    for (QWidget* next : order) {
        // The key goes to whatever has the focus now, so each step starts where the last one
        // really ended. A failure names the widget that should have received the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY2(next->hasFocus(), qPrintable(next->objectName()));
    }
}

void TestLogin::realMenuThroughMainWindow()
{
    TestDataFolder f;
    addStaff(f, "001", "สมชาย ใจดี");
    addAccount(f, "somchai", Passwords::hash("Secret1"), "สมชาย", 4, "001");
    TestContext t;
    QTemporaryDir work;
    {
        // The block ends the life of the file object, which flushes and closes it before the main
        // window is built on this folder.
        QFile file(QDir(work.path()).filePath("app_path.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.path().toUtf8());
    }
    MainWindow window(t.ctx, work.path());
    window.setScreens(allScreens(window, work.path()));
    QVERIFY(window.startUp());
    // Switched off beforehand so that the check after the login shows it staying off: the level
    // must not touch this item in the real menu either.
    window.menuItem("mmshow_pay")->setEnabled(false);
    window.menuItem("mlogin")->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    // The cast gives null when the opened window holds another kind of screen, and the check below
    // stops the test before the pointer is used.
    auto* screen = qobject_cast<Tpasswd_full*>(window.mdiArea()->subWindowList().first()->widget());
    QVERIFY(screen);
    screen->EditLoginName->setText("somchai");
    screen->EditPassword->setText("Secret1");
    QTest::mouseClick(screen->ButtonLogin, Qt::LeftButton);
    QCOMPARE(t.session.UserLevel, 4);
    for (const char* on : {"mback", "min_stock", "mout_stock", "mfront", "medit_in_out", "mrep_in_out", "mlogin"})
        QVERIFY2(window.isItemEnabled(on), on);
    for (const char* off : {"mref", "mreport", "min", "mout", "mprint_card", "mmgen_pay_all", "mmshow_pay"})
        QVERIFY2(!window.isItemEnabled(off), off);
    // Logout puts the window's menu back into its logged-out state and closes the screen.
    QPointer<Tpasswd_full> guard(screen);
    QTest::mouseClick(screen->ButtonLogout, Qt::LeftButton);
    QCOMPARE(t.session.UserLevel, 0);
    for (const char* off : {"mback", "mfront", "min", "mref", "mreport", "mlan", "mchoose_database"})
        QVERIFY2(!window.isItemEnabled(off), off);
    // These two remain on after the logout. Without mlogin nobody could log in again.
    QVERIFY(window.isItemEnabled("mlogin") && window.isItemEnabled("mdatatools"));
    // Closing deletes the screen later, from the event loop, hence the retry. The guard turns null
    // by itself, while the plain screen pointer must not be used from here on.
    QTRY_VERIFY(guard.isNull());
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
}

// Started while the database could not be reached (the server not up yet, the file's share not there);
// once it is, a login completes the session: settings and office read, the menu as after a good start.
void TestLogin::loginAfterTheDatabaseCameUp()
{
    TestDataFolder f;
    addStaff(f, "001", "สมชาย ใจดี");
    addAccount(f, "somchai", Passwords::hash("Secret1"), "สมชาย", 1, "001");
    f.exec("UPDATE vantosys SET of_name = 'นิติบุคคลหมู่บ้านทดสอบ'");
    TestContext t;
    QTemporaryDir work;
    {
        QFile file(QDir(work.path()).filePath("app_path.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.path().toUtf8());
    }
    // Away: the server file names a server that does not answer; the file is not where it should be.
    const QString serverFile = Engine::serverFileFor(f.databaseFile());
    QByteArray conninfo;
    if (!serverFile.isEmpty()) {
        QFile file(serverFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole content is kept, because the server file is overwritten next and has to be
        // written back for the second half of the test.
        conninfo = file.readAll();
        QString error;
        // A host that is a path stands for a socket folder. No folder "down" is made in the new
        // work folder, so nothing can answer there.
        QVERIFY(Engine::writeServerFile(f.path(), "host=" + work.path() + "/down dbname=nowhere", &error));
    } else {
        // Moved aside and not deleted: the same file, with its staff and account rows, has to come
        // back.
        QVERIFY(QFile::rename(f.databaseFile(), f.databaseFile() + ".away"));
    }
    MainWindow window(t.ctx, work.path());
    window.setScreens(allScreens(window, work.path()));
    // A failed start reports false and leaves the window usable, which the second half depends on:
    // the same window later opens the login screen.
    QVERIFY(!window.startUp());
    QVERIFY(!window.isItemEnabled("mreport"));
    // Back again.
    if (!serverFile.isEmpty()) {
        QString error;
        QVERIFY(Engine::writeServerFile(f.path(), QString::fromUtf8(conninfo), &error));
    } else {
        QVERIFY(QFile::rename(f.databaseFile() + ".away", f.databaseFile()));
    }
    // Drops whatever the failed start has shown, so that the empty list expected after the login
    // speaks for the login alone.
    t.dialogs.clear();
    window.menuItem("mlogin")->trigger();
    auto* screen = qobject_cast<Tpasswd_full*>(window.mdiArea()->subWindowList().first()->widget());
    QVERIFY(screen);
    screen->EditLoginName->setText("somchai");
    screen->EditPassword->setText("Secret1");
    QTest::mouseClick(screen->ButtonLogin, Qt::LeftButton);
    QCOMPARE(t.dialogs.shown, QStringList{});
    QCOMPARE(t.session.UserLevel, 1);
    QCOMPARE(t.session.OfficeName, QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ"));
    // The list mixes items of level 1 with mmshow_pay, which a login leaves alone in menuByLevel.
    // Its state comes from completing the start, not from the level.
    for (const char* on : {"mreport", "N7", "mmshow_pay", "mmrep_unpay", "mref", "mback", "mfront"})
        QVERIFY2(window.isItemEnabled(on), on);
    bool named = false;
    // Any label of the status bar may carry the office name; the test does not depend on which one
    // or on the text around it.
    for (const QLabel* label : window.statusBar()->findChildren<QLabel*>())
        named = named || label->text().contains(QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ"));
    QVERIFY(named);
}

KORVANE_TEST_CLASS(TestLogin)
void TestLogin::olderFileOffersTheUpgrade_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("answer"); // 1 yes, 0 no, -1 not asked
    const int latest = Schema::latestVersion();
    QTest::newRow("version 1, level 1, yes") << 1 << 1 << 1;
    QTest::newRow("version 1, level 1, no") << 1 << 1 << 0;
    QTest::newRow("version 1, level 2") << 1 << 2 << -1;
    QTest::newRow("version 1, level 5") << 1 << 5 << -1;
    // The rows follow the newest version, so a new schema version is covered without a change
    // here. If it is 4, the loop adds three rows each for versions 2 and 3, which makes 11 with
    // the four rows of version 1 and the last one. The row name is copied by newRow, so the
    // temporary text is enough.
    for (int v = 2; v < latest; ++v) {
        QTest::newRow(qPrintable(QStringLiteral("version %1, level 1, yes").arg(v))) << v << 1 << 1;
        QTest::newRow(qPrintable(QStringLiteral("version %1, level 1, no").arg(v))) << v << 1 << 0;
        QTest::newRow(qPrintable(QStringLiteral("version %1, level 2").arg(v))) << v << 2 << -1;
    }
    QTest::newRow("the newest version, level 1") << latest << 1 << -1;
}

void TestLogin::olderFileOffersTheUpgrade()
{
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, answer);
    const int latest = Schema::latestVersion();
    LoginFixture x;
    addAccount(x.f, "user", Passwords::hash("pw"), "ผู้ใช้", level, "002");
    // Done after the fixture has opened its screen and added its accounts, so the login below
    // meets an older database although the screen was built on a new one.
    QVERIFY(makeVersion(x.f, version));
    QCOMPARE(Schema::versionOf(x.f.db()), std::optional<int>(version));
    const QStringList missing = Schema::addedTableNames(latest);
    // Lists the later tables that exist now, in the order of missing, so the two lists can be
    // compared directly. A lookup that fails counts as a table that is not there.
    const auto tablesThere = [&] {
        QStringList there;
        for (const QString& t : missing)
            if (Schema::hasTable(x.f.db(), t).value_or(false))
                there << t;
        return there;
    };
    // Taken before the login: what a refused or unasked upgrade must leave as it was.
    const QStringList before = tablesThere();
    // The answer is queued before the login because the question is asked while the click is being
    // handled. With -1 nothing is queued.
    if (answer == 1)
        x.t.dialogs.answerYes();
    else if (answer == 0)
        x.t.dialogs.answerNo();

    x.login("user", "pw");
    QCOMPARE(x.t.session.UserLevel, level);
    const QString asked = QStringLiteral("confirm: ") + SchemaUpgrade::question(version, latest);
    // A row with answer 1 or 0 must have been asked, one with -1 must not. So level 2 on a version
    // 1 file expects no question at all.
    QCOMPARE(x.t.dialogs.shown.contains(asked), answer >= 0);
    // No queued answer may be left over. One left would mean that the question never came.
    QVERIFY(!x.t.dialogs.pendingAnswers());
    // A folder that does not exist gives an empty list, so the cases without a backup need no
    // check of their own. AppPath is joined without a separator and must end with one.
    const QStringList backups = QDir(x.t.session.AppPath + QStringLiteral("backup")).entryList(QDir::Files);
    if (answer == 1) {
        QCOMPARE(Schema::versionOf(x.f.db()), std::optional<int>(latest));
        QCOMPARE(tablesThere(), missing);
        // The success message has to be the last one shown, after the question.
        QCOMPARE(x.t.dialogs.shown.constLast(), QStringLiteral("info: ปรับฐานข้อมูลเป็นรุ่น %1 เรียบร้อยแล้ว").arg(latest));
        QVERIFY2(!backups.filter(QRegularExpression(QStringLiteral("^dat_korvane"))).isEmpty(),
                 qPrintable(backups.join(QLatin1Char(' '))));
    } else {
        // Not asked, or No: the file is as it was, and no backup was taken for it.
        QCOMPARE(Schema::versionOf(x.f.db()), std::optional<int>(version));
        QCOMPARE(tablesThere(), before);
        // After a No the question itself is the only dialog; when the upgrade is not offered,
        // nothing is shown.
        QCOMPARE(x.t.dialogs.shown.size(), answer == 0 ? 1 : 0);
        QVERIFY2(backups.filter(QRegularExpression(QStringLiteral("^dat_korvane"))).isEmpty(),
                 qPrintable(backups.join(QLatin1Char(' '))));
    }
}

// Covers the account panel of the login screen. Most tests start from AdminFixture;
// nameRuleHoldsInsideTheSave goes past the screen and calls AccountStore directly.
class TestAccounts final : public QObject {
    Q_OBJECT
private slots:
    void addRefusesTakenNames_data();
    void addRefusesTakenNames();
    void addEditAndPasswords();
    void staffSearch();
    void staffListLetsOthersSave();
    void refusedAfterLogout();
    void nameRuleHoldsInsideTheSave();
    void closingMidAddAsksFirst();
};

namespace {
// The base constructor has already made the accounts and opened the screen when this one logs in,
// so its tests begin at level 1 with the screen showing the account somchai.
struct AdminFixture : LoginFixture {
    AdminFixture()
    {
        login("somchai", "Secret1");
        // qFail records the failure and does not leave the constructor, so later failures of the
        // same test may only follow from this one.
        if (t.session.UserLevel != 1)
            QTest::qFail("admin login failed", __FILE__, __LINE__);
        // Tests compare the whole list of dialogs, so they have to start from an empty one.
        t.dialogs.clear();
    }
    // Needs the screen in normal mode, where ButtonAdd is enabled. A saved account brings it back
    // there; a refused one leaves it in add mode, so the caller must press Cancel before the next
    // add. No staff number is entered.
    void add(const QString& user, const QString& pw1, const QString& pw2)
    {
        QTest::mouseClick(screen->ButtonAdd, Qt::LeftButton);
        screen->EditDisplayName->setText(user + " name");
        screen->EditUserName->setText(user);
        screen->EditNewPassword->setText(pw1);
        screen->EditNewPassword2->setText(pw2);
        QTest::mouseClick(screen->ButtonSave, Qt::LeftButton);
    }
    int accounts() { return f.scalar("SELECT count(*) FROM market").toInt(); }
};
} // namespace

// somchai is the only stored name. A new name is refused when a stored one begins with it,
// counting case, or equals it ignoring case. "Som" passes both: somchai does not begin with a
// capital S, and the lengths differ. "somchai2" passes too, because the prefix rule works in one
// direction only.
void TestAccounts::addRefusesTakenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("som: an existing name begins with it") << "som" << true;
    QTest::newRow("s") << "s" << true;
    QTest::newRow("somchai itself") << "somchai" << true;
    QTest::newRow("SOMCHAI: the same login ignoring case") << "SOMCHAI" << true;
    QTest::newRow("Som: prefix rule counts case, equality does not") << "Som" << false;
    QTest::newRow("somchai2") << "somchai2" << false;
    QTest::newRow("manee") << "manee" << false;
}

void TestAccounts::addRefusesTakenNames()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    AdminFixture x;
    x.add(name, "pw-" + name, "pw-" + name);
    if (refused) {
        QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: มี Username นี้อยู่แล้ว กรุณาเปลี่ยนใหม่...")});
        QCOMPARE(x.accounts(), 1);
        // After a refusal the screen stays in add mode, so the user can correct the name without
        // typing everything again.
        QCOMPARE(x.screen->mode(), QStringLiteral("add"));
        return;
    }
    QVERIFY2(x.t.dialogs.shown.isEmpty(), qPrintable(x.t.dialogs.shown.join('|')));
    QCOMPARE(x.accounts(), 2);
    QCOMPARE(x.screen->mode(), QStringLiteral("normal"));
    QCOMPARE(x.screen->EditUserName->text(), name);
    // The new account has level 5 and logs in with its password.
    QCOMPARE(x.f.scalar("SELECT ac1 FROM market WHERE usrname = '" + name + "'").toInt(), 5);
    // This login replaces the level 1 session, so it has to come after the checks that need the
    // account panel.
    x.login(name, "pw-" + name);
    QCOMPARE(x.t.session.UserLevel, 5);
}

void TestAccounts::addEditAndPasswords()
{
    AdminFixture x;
    // Passwords that differ, and a new account without a password, are refused.
    x.add("manee", "one", "two");
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: รหัสไม่เหมือนกัน ลองอีกครั้ง")});
    QCOMPARE(x.accounts(), 1);
    QCOMPARE(x.screen->mode(), QStringLiteral("add"));
    // The refused add is still open. Cancel ends it and shows the stored account again, which the
    // checks below confirm.
    QTest::mouseClick(x.screen->ButtonCancel, Qt::LeftButton);
    QCOMPARE(x.screen->mode(), QStringLiteral("normal"));
    QCOMPARE(x.screen->EditUserName->text(), QStringLiteral("somchai"));
    x.t.dialogs.clear();
    x.add("manee", "", "");
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ยังไม่ได้กำหนดรหัสผ่าน กรุณาใส่รหัสผ่าน...")});
    QTest::mouseClick(x.screen->ButtonCancel, Qt::LeftButton);
    // An empty user name: nothing happens.
    x.t.dialogs.clear();
    // The passwords match here, so the empty name is the only reason left for not saving.
    x.add("", "a", "a");
    QVERIFY(x.t.dialogs.shown.isEmpty());
    QCOMPARE(x.screen->mode(), QStringLiteral("add"));
    QTest::mouseClick(x.screen->ButtonCancel, Qt::LeftButton);

    x.add("manee", "first", "first");
    QCOMPARE(x.accounts(), 2);
    QVERIFY(Passwords::isHash(storedPassword(x.f, "manee")));
    // Browsing and the button states.
    QVERIFY(x.screen->ButtonAdd->isEnabled() && !x.screen->ButtonSave->isEnabled());
    // After the save the screen stands on the new account manee. With two accounts, Next leads to
    // somchai and Prior back again.
    QTest::mouseClick(x.screen->ButtonNext, Qt::LeftButton);
    QCOMPARE(x.screen->EditUserName->text(), QStringLiteral("somchai"));
    QCOMPARE(x.screen->EditStaffNo->text(), QStringLiteral("001"));
    QCOMPARE(x.screen->EditStaffName->text(), QStringLiteral("สมชาย ใจดี"));
    // While browsing, the password field stays empty although the account has a password; its hash
    // is not put on the screen.
    QVERIFY(x.screen->EditNewPassword->text().isEmpty());
    QTest::mouseClick(x.screen->ButtonPrior, Qt::LeftButton);
    QCOMPARE(x.screen->EditUserName->text(), QStringLiteral("manee"));

    // Edit without a password keeps the stored one; the level changes.
    const QString firstHash = storedPassword(x.f, "manee");
    QTest::mouseClick(x.screen->ButtonEdit, Qt::LeftButton);
    QCOMPARE(x.screen->mode(), QStringLiteral("edit"));
    QVERIFY(!x.screen->ButtonAdd->isEnabled() && !x.screen->ButtonNext->isEnabled() &&
            !x.screen->ButtonPrior->isEnabled() && x.screen->ButtonCancel->isEnabled());
    x.screen->findChild<QRadioButton*>("RadioLevel3")->click();
    x.screen->EditDisplayName->setText("มานี มีนา");
    QTest::mouseClick(x.screen->ButtonSave, Qt::LeftButton);
    QCOMPARE(x.screen->mode(), QStringLiteral("normal"));
    QCOMPARE(storedPassword(x.f, "manee"), firstHash);
    QCOMPARE(x.f.scalar("SELECT ac1 FROM market WHERE usrname = 'manee'").toInt(), 3);
    QCOMPARE(x.f.scalar("SELECT name FROM market WHERE usrname = 'manee'").toString(), QStringLiteral("มานี มีนา"));

    // A rename onto another login ignoring case is refused; a rename of its own case is not.
    x.t.dialogs.clear();
    // "SomChai" equals the other account somchai when case is ignored, so the save is refused and
    // the edit stays open. The lines below correct the name in that same edit, without a second
    // press of the edit button.
    QTest::mouseClick(x.screen->ButtonEdit, Qt::LeftButton);
    x.screen->EditUserName->setText("SomChai");
    QTest::mouseClick(x.screen->ButtonSave, Qt::LeftButton);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: มี Username นี้อยู่แล้ว กรุณาเปลี่ยนใหม่...")});
    // This differs from the account's own stored name by its first letter only, and an account
    // does not collide with itself.
    x.screen->EditUserName->setText("Manee");
    x.screen->EditNewPassword->setText("second");
    x.screen->EditNewPassword2->setText("second");
    QTest::mouseClick(x.screen->ButtonSave, Qt::LeftButton);
    QCOMPARE(x.screen->mode(), QStringLiteral("normal"));
    QCOMPARE(x.accounts(), 2);
    QVERIFY(Passwords::verify(storedPassword(x.f, "Manee"), "second"));
    // The old password no longer logs in (the session of the account keeper stays).
    x.t.dialogs.clear();
    x.login("manee", "first");
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: รหัสผ่านไม่ถูกต้อง")});
    QCOMPARE(x.t.session.UserLevel, 1);
    x.login("manee", "second");
    // Level 3 was set in the first edit and has survived the rename and the new password.
    QCOMPARE(x.t.session.UserLevel, 3);
}

void TestAccounts::staffSearch()
{
    AdminFixture x;
    QVERIFY(!x.screen->ButtonFindStaff->isEnabled()); // only while adding or editing
    QTest::mouseClick(x.screen->ButtonEdit, Qt::LeftButton);
    QTest::mouseClick(x.screen->ButtonFindStaff, Qt::LeftButton);
    QVERIFY(x.screen->PanelStaff->isVisible());
    // The list starts on the account's staff.
    QCOMPARE(x.screen->GridStaff->selectionModel()->selectedRows().value(0).row(), 0);
    // Return in the search field moves the selection in the list, and closing the panel takes the
    // selected staff member into the account fields.
    x.screen->RadioByName->setChecked(true);
    x.screen->EditSearch->setText("มานะ");
    QTest::keyClick(x.screen->EditSearch, Qt::Key_Return);
    QTest::mouseClick(x.screen->ButtonCloseStaff, Qt::LeftButton);
    QVERIFY(!x.screen->PanelStaff->isVisible());
    QCOMPARE(x.screen->EditStaffNo->text(), QStringLiteral("010"));
    QCOMPARE(x.screen->EditStaffName->text(), QStringLiteral("มานะ อดทน"));
    // By code: the first code that begins with the text.
    QTest::mouseClick(x.screen->ButtonFindStaff, Qt::LeftButton);
    x.screen->RadioByCode->setChecked(true);
    // Codes 001 and 002 both begin with this text, and 001 comes first; 010 does not match. The
    // selection has to move back from 010, the result of the search by name.
    x.screen->EditSearch->setText("00");
    QTest::keyClick(x.screen->EditSearch, Qt::Key_Return);
    QTest::mouseClick(x.screen->ButtonCloseStaff, Qt::LeftButton);
    QCOMPARE(x.screen->EditStaffNo->text(), QStringLiteral("001"));
    QTest::mouseClick(x.screen->ButtonFindStaff, Qt::LeftButton);
    // The kind of search is not chosen again: it is still by code.
    x.screen->EditSearch->setText("002");
    QTest::keyClick(x.screen->EditSearch, Qt::Key_Return);
    QTest::mouseClick(x.screen->ButtonCloseStaff, Qt::LeftButton);
    QCOMPARE(x.screen->EditStaffNo->text(), QStringLiteral("002"));
    // Until this save the staff choice exists only in the fields of the screen; the row is changed
    // here.
    QTest::mouseClick(x.screen->ButtonSave, Qt::LeftButton);
    QCOMPARE(x.f.scalar("SELECT per_no FROM market WHERE usrname = 'somchai'").toString(), QStringLiteral("002"));
}

void TestAccounts::staffListLetsOthersSave()
{
    AdminFixture x;
    // Adds 2001 staff, numbered 100 to 2100 and padded to four digits: for 100 the text '000100'
    // is cut from position 3, giving '0100', and for 2100 '0002100' is cut from position 4, giving
    // '2100'. Qt's SQL models read SQLite rows in blocks of 255, so a list that kept such a query
    // open would go on holding its read lock.
    x.f.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
             "INSERT INTO sale (sale_no, sale_name) SELECT substr('000' || i, length('000' || i) - 3), 'staff ' || i "
             "FROM n");
    QTest::mouseClick(x.screen->ButtonEdit, Qt::LeftButton);
    QTest::mouseClick(x.screen->ButtonFindStaff, Qt::LeftButton);
    QVERIFY(x.screen->PanelStaff->isVisible());
    // The panel stays open: another workstation still saves within its busy timeout.
    QString error;
    QVERIFY2(commitFromSecondConnection(x.f.databaseFile(), &error), qPrintable(error));
    // The highest number is sought to show that the list reaches its last row and not just a first
    // block.
    x.screen->EditSearch->setText("2100");
    QTest::keyClick(x.screen->EditSearch, Qt::Key_Return);
    QTest::mouseClick(x.screen->ButtonCloseStaff, Qt::LeftButton);
    QCOMPARE(x.screen->EditStaffNo->text(), QStringLiteral("2100"));
}

void TestAccounts::refusedAfterLogout()
{
    AdminFixture x;
    QTest::mouseClick(x.screen->ButtonAdd, Qt::LeftButton);
    // Set directly, so the screen gets no signal and stays in add mode. The save has to look at
    // the level itself; a check made only when the add began would let this one through.
    x.t.session.UserLevel = 0; // logged out from another login window
    x.screen->EditUserName->setText("late");
    x.screen->EditNewPassword->setText("x");
    x.screen->EditNewPassword2->setText("x");
    QTest::mouseClick(x.screen->ButtonSave, Qt::LeftButton);
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ไม่ได้รับอนุญาตให้ดำเนินการ...")});
    QCOMPARE(x.accounts(), 1);
}

void TestAccounts::closingMidAddAsksFirst()
{
    AdminFixture x;
    QTest::mouseClick(x.screen->ButtonAdd, Qt::LeftButton);
    x.screen->EditUserName->setText("half typed");
    // Queued before close(), because the question is asked while the close event is handled.
    x.t.dialogs.answerNo();
    // close() returns false when the screen refuses the event, and the half typed account must
    // then still be there.
    QVERIFY(!x.screen->close());
    QCOMPARE(x.t.dialogs.shown, QStringList{"confirm: " + RegistryPattern::discardQuestion()});
    QCOMPARE(x.screen->mode(), QString("add"));
    QCOMPARE(x.screen->EditUserName->text(), QString("half typed"));
    x.t.dialogs.answerYes();
    QVERIFY(x.screen->close());
    // A Yes discards the entry: the mode goes back to normal and, as the count below shows,
    // nothing is stored.
    QCOMPARE(x.screen->mode(), QString("normal"));
    QCOMPARE(x.accounts(), 1);
}

void TestAccounts::nameRuleHoldsInsideTheSave()
{
    // Another workstation stores a name between this screen's check and its save: the save itself
    // checks again under the write lock and refuses, so no two accounts answer one login.
    LoginFixture x;
    // A connection of its own plays the part of the other workstation's view, and the store is
    // used without the screen, so the screen's earlier check cannot be what refuses the name.
    Connection c(x.f.databaseFile());
    AccountStore store(c.db());
    Account a{QStringLiteral("SomChai"), QStringLiteral("อื่น"), QStringLiteral("002"), 4};
    QString error;
    // A new account: true, no old name, and the password. For an edit, as below, the flag is
    // false, the third argument names the row to change, and an empty password keeps the stored
    // one.
    QCOMPARE(store.save(a, true, QString(), "pw", &error), AccountStore::SaveOutcome::NameTaken);
    addAccount(x.f, "manee", Passwords::hash("m"), "มานี", 4, "002");
    // The edit would give manee a name that equals somchai ignoring case, so a rename is held to
    // the same rule as a new account.
    QCOMPARE(store.save(a, false, "manee", "", &error), AccountStore::SaveOutcome::NameTaken);
    QCOMPARE(x.f.scalar("SELECT count(*) FROM market").toInt(), 2);
    QCOMPARE(x.f.scalar("SELECT count(*) FROM market WHERE usrname = 'SomChai'").toInt(), 0);
    // A rename that only changes the letter case of its own name is stored, password kept.
    const QString kept = storedPassword(x.f, "manee");
    a.usrname = "Manee";
    QCOMPARE(store.save(a, false, "manee", "", &error), AccountStore::SaveOutcome::Saved);
    QCOMPARE(storedPassword(x.f, "Manee"), kept);
    // A row that vanished meanwhile is a failed save, not a success.
    a.usrname = "newname";
    // The new name is free, so the outcome is Failed and not NameTaken: the row to change is what
    // is missing.
    QCOMPARE(store.save(a, false, "gone", "", &error), AccountStore::SaveOutcome::Failed);
    QVERIFY(!error.isEmpty());
}

KORVANE_TEST_CLASS(TestAccounts)

// Repeated failed logins for one name make the next try wait; the wait is kept in the database.
class TestLoginWait final : public QObject {
    Q_OBJECT
private slots:
    void waitGrowsSurvivesARestartAndEndsWithSuccess_data();
    void waitGrowsSurvivesARestartAndEndsWithSuccess();
    void olderFileWithoutTheTableCountsInTheProcess();
};

namespace {
// Must match the text the screen writes into LabelWait, as the tests compare it letter by letter.
QString waitText(int seconds)
{
    return QStringLiteral("กรุณารอ %1 วินาที แล้วลองใหม่").arg(seconds);
}
} // namespace

// Both rows must give the same waits.
void TestLoginWait::waitGrowsSurvivesARestartAndEndsWithSuccess_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("exists");
    QTest::newRow("an account") << "somchai" << true;
    QTest::newRow("no such account") << "nobody" << false; // no hint which names exist
}

void TestLoginWait::waitGrowsSurvivesARestartAndEndsWithSuccess()
{
    QFETCH(QString, user);
    QFETCH(bool, exists);
    QTemporaryDir logs;
    Log::FileOptions options;
    options.folder = logs.path();
    // Started before the first login so that all failures reach this file. The log is shared by
    // the process, so it is stopped again before the file is read.
    QVERIFY(Log::startFile(options));
    LoginFixture x;
    QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    // Time moves only when the test sets this clock, so waits of up to 30 seconds cost no real
    // time.
    x.t.clock.set(now);
    // Entry i is the wait after failure i + 1. Four failures are free, the fifth waits 1 second
    // and each one after it twice as long: 1, 2, 4, 8, 16. The tenth would give 32 and is held at
    // 30, as is the eleventh.
    const QList<int> waits{0, 0, 0, 0, 1, 2, 4, 8, 16, 30, 30};
    for (int i = 0; i < waits.size(); ++i) {
        x.login(user, "wrong-pw");
        QCOMPARE(x.t.session.UserLevel, 0);
        const int wait = waits.at(i);
        QCOMPARE(x.screen->ButtonLogin->isEnabled(), wait == 0);
        QCOMPARE(x.screen->LabelWait->isVisible(), wait > 0);
        if (wait > 0)
            QCOMPARE(x.screen->LabelWait->text(), waitText(wait));
        // The countdown follows the clock; the window is not held.
        if (wait > 1) {
            now = now.addSecs(1);
            x.t.clock.set(now);
            // Called by hand, since the test clock does not make the screen look again by itself.
            x.screen->updateWait();
            QCOMPARE(x.screen->LabelWait->text(), waitText(wait - 1));
        }
        // A try during the wait (from another window: this one's button is off) is not checked at all.
        if (wait > 1 && exists) {
            // The right password is typed here and still does not log in: during a wait it makes
            // no difference what is entered.
            LoginFixture::Second other(x);
            other.login(user, "Secret1");
            QCOMPARE(x.t.session.UserLevel, 0);
            QCOMPARE(other.screen->LabelWait->isVisible(), true);
        }
        // For waits above 1 the clock has already moved one second, so this lands one second past
        // the end: with a wait of 4 it stands 5 seconds after the failure. With a wait of 0 it
        // does not move.
        now = now.addSecs(wait);
        x.t.clock.set(now);
        x.screen->updateWait();
        QVERIFY(x.screen->ButtonLogin->isEnabled());
    }
    QCOMPARE(x.t.dialogs.shown, QStringList()); // no message while logged out

    // One more failure, then a restart: a new screen on a new connection still waits.
    x.login(user, "wrong-pw");
    x.open();
    // A new screen knows of no wait until a name is tried, so its button starts enabled. The wait
    // belongs to the name, not to the window.
    QVERIFY(x.screen->ButtonLogin->isEnabled());
    x.login(user, exists ? "Secret1" : "wrong-pw");
    QCOMPARE(x.t.session.UserLevel, 0);
    // Still the full 30 seconds: the clock has not moved since the twelfth failure, and the try
    // just made has not been checked.
    QCOMPARE(x.screen->LabelWait->text(), waitText(30));
    // Eleven failures in the loop and one after it. The tries made during a wait are not counted,
    // or the number would be higher.
    QCOMPARE(x.f.scalar("SELECT max(failures) FROM login_wait").toInt(), 12);

    // The log has the failures with their time and workstation, never the name typed or a password.
    Log::stopFile();
    QFile file(QDir(logs.path()).filePath("korvane.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    QVERIFY(log.contains("login failed: 12 in a row"));
    QVERIFY(!log.contains(user));
    QVERIFY(!log.contains("wrong-pw") && !log.contains("Secret1"));

    // A name without an account can never succeed, so the part about a reset is for the existing
    // one.
    if (!exists)
        return;
    now = now.addSecs(30);
    x.t.clock.set(now);
    x.screen->updateWait();
    x.login(user, "Secret1");
    QCOMPARE(x.t.session.UserLevel, 1);
    // A good login removes the row, so the count starts again from nothing.
    QCOMPARE(x.f.scalar("SELECT count(*) FROM login_wait").toInt(), 0);
    // Counted from nothing again: the next failure does not wait.
    QTest::mouseClick(x.screen->ButtonLogout, Qt::LeftButton);
    x.open();
    x.login(user, "wrong-pw");
    QVERIFY(x.screen->ButtonLogin->isEnabled());
}

void TestLoginWait::olderFileWithoutTheTableCountsInTheProcess()
{
    LoginFixture x;
    x.f.exec("DROP TABLE login_wait");
    // A new screen after the table is gone, as a program started on such a file would have it.
    x.open();
    for (int i = 0; i < 6; ++i) {
        x.login("somchai", "wrong-pw");
        // Failures one to four have no wait. The fifth waits 1 second, which is passed here, so
        // the sixth is really checked and brings 2 seconds. The clock then stands still, and the
        // label must show 2.
        x.t.clock.set(x.t.clock.now().addSecs(i == 4 ? 1 : 0)); // the fifth waits 1 s
        x.screen->updateWait();
    }
    QCOMPARE(x.screen->LabelWait->text(), waitText(2));
    x.open(); // another screen of this process
    // The right password on a new screen is still held back, so the count lives outside the screen
    // object even without the table.
    x.login("somchai", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 0);
    x.t.clock.set(x.t.clock.now().addSecs(2));
    x.screen->updateWait();
    x.login("somchai", "Secret1");
    QCOMPARE(x.t.session.UserLevel, 1);
}

KORVANE_TEST_CLASS(TestLoginWait)

// The session's rights follow the account: a write after another workstation lowered it logs this one
// out, and the account panel goes with a level-1 login.
class TestSessionRights final : public QObject {
    Q_OBJECT
private slots:
    void loweredAccountIsLoggedOutAtItsNextSave();
    void accountPanelGoesWithTheAdminLogin();
};

void TestSessionRights::loweredAccountIsLoggedOutAtItsNextSave()
{
    TestDataFolder f;
    addStaff(f, "001", "สมชาย ใจดี");
    f.exec("UPDATE sale SET salary = 0, sale_com = 0");
    addAccount(f, "clerk", Passwords::hash("Secret1"), "Clerk", 3, "001");
    TestContext t;
    QTemporaryDir work;
    {
        QFile file(QDir(work.path()).filePath("app_path.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(f.path().toUtf8());
    }
    MainWindow window(t.ctx, work.path());
    window.setScreens(allScreens(window, work.path()));
    QVERIFY(window.startUp());
    window.show();
    auto* login = qobject_cast<Tpasswd_full*>(window.openScreen("mlogin"));
    QVERIFY(login);
    login->EditLoginName->setText("clerk");
    login->EditPassword->setText("Secret1");
    QTest::mouseClick(login->ButtonLogin, Qt::LeftButton);
    QCOMPARE(t.session.UserLevel, 3);
    QWidget* staff = window.openScreen("mref_sale");
    QVERIFY(staff);
    // Works the staff screen through its own buttons, found by object name. It returns nothing:
    // whether the save went through is read from the table and the dialogs.
    const auto save = [&](const QString& name) {
        staff->findChild<QPushButton*>("btnEdit")->click();
        staff->findChild<QLineEdit*>("sale_name")->setText(name);
        staff->findChild<QPushButton*>("btnSave")->click();
    };
    save("first");
    // The same save goes through at level 3 without a message, so the refusal further down comes
    // from the changed account and not from the screen or the data.
    QCOMPARE(f.scalar("SELECT sale_name FROM sale WHERE sale_no = '001'").toString(), QString("first"));
    QVERIFY(t.dialogs.texts().isEmpty());

    // The admin at another workstation sets the account to the front counter.
    f.exec("UPDATE market SET ac1 = 5 WHERE usrname = 'clerk'");
    // The account row was changed straight in the database, so this session still believes it has
    // level 3 until the save checks the account again.
    save("second");
    QCOMPARE(f.scalar("SELECT sale_name FROM sale WHERE sale_no = '001'").toString(), QString("first"));
    QCOMPARE(t.dialogs.texts(), QStringList{Rights::SessionAccount::loweredMessage("clerk")});
    // The session is ended, not moved down to level 5: mfront, which level 5 would have, is
    // expected off as well.
    QCOMPARE(t.session.UserLevel, 0);
    QVERIFY(t.session.LoginUserName.isEmpty());
    QVERIFY(!Rights::SessionAccount::inForce());
    for (const char* off : {"mref", "mback", "mfront", "mreport", "mlan"})
        QVERIFY2(!window.isItemEnabled(off), off);
    QVERIFY(window.isItemEnabled("mlogin"));
    // Logged in again, the account has its new level.
    login = qobject_cast<Tpasswd_full*>(window.openScreen("mlogin"));
    login->EditLoginName->setText("clerk");
    login->EditPassword->setText("Secret1");
    QTest::mouseClick(login->ButtonLogin, Qt::LeftButton);
    // The level is read from the account at each login, so the change made meanwhile now applies.
    QCOMPARE(t.session.UserLevel, 5);
}

void TestSessionRights::accountPanelGoesWithTheAdminLogin()
{
    LoginFixture x;
    addAccount(x.f, "mana", Passwords::hash("Pass4"), "มานะ", 4, "010");
    x.login("somchai", "Secret1");
    QVERIFY(x.screen->PanelAccount->isVisible());
    QCOMPARE(x.screen->EditUserName->text(), QString("somchai"));
    // Another login window of the same main window: a level-4 login.
    LoginFixture::Second other(x);
    // Nothing is done in the first window: its panel has to go because of a login made in the
    // other one.
    other.login("mana", "Pass4");
    QCOMPARE(x.t.session.UserLevel, 4);
    QVERIFY(!x.screen->PanelAccount->isVisible());
    // Hiding the panel is not enough; the account data it showed must be gone from the fields as
    // well.
    for (QLineEdit* e : {x.screen->EditUserName, x.screen->EditDisplayName, x.screen->EditStaffNo})
        QVERIFY(e->text().isEmpty());
    // The click is sent although the button's panel is hidden, and it must not load an account
    // back into the fields.
    QTest::mouseClick(x.screen->ButtonNext, Qt::LeftButton);
    QVERIFY(x.screen->EditUserName->text().isEmpty());
    // The same window: admin, then a level-4 login there.
    x.login("somchai", "Secret1");
    QVERIFY(x.screen->PanelAccount->isVisible());
    x.login("mana", "Pass4");
    QVERIFY(!x.screen->PanelAccount->isVisible());
    QVERIFY(x.screen->EditUserName->text().isEmpty());
    // A logout elsewhere.
    x.login("somchai", "Secret1");
    // The second window is still held by other, so its logout button can be used after its own
    // login. The first window has to follow this logout too.
    QTest::mouseClick(other.screen->ButtonLogout, Qt::LeftButton);
    QVERIFY(!x.screen->PanelAccount->isVisible());
    QVERIFY(x.screen->EditUserName->text().isEmpty());
}

KORVANE_TEST_CLASS(TestSessionRights)
#include "test_login.moc"
