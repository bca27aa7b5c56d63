/*
 * Each test builds a Fixture, whose constructor fills a database, backs it up, plants a damaged
 * backup and then adds one more customer. The count of houses therefore tells the two outcomes
 * apart: 12 after a restore, 13 when nothing was touched. The list arrives by a signal, so
 * showAndList() has to succeed before rows are looked up. Answers to the questions are queued in
 * the fake dialogs before the restore button is clicked, and the dialogs shown are compared
 * afterwards.
 */
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/Backup.h"
#include "app/Restore.h"
#include "app/TRestore.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

// The restore screen driven offscreen: the backups listed with their check and figures, a damaged one
// refused, two confirmations before anything changes, the work off the window's thread.
class TestRestoreScreen final : public QObject {
    Q_OBJECT
private slots:
    void listsChecksAndRestores();
    void secondNoChangesNothing();
    void onlyLevelOne();
};

namespace {

// The screen is built on t.ctx, so it must go before t does. It is declared last for that reason,
// and the destructor also resets it first.
struct Fixture {
    TestDataFolder f;
    TestContext t;
    QString good;    // the backup of day 5: 12 houses, 12 receipts
    QString damaged; // day 7: not a backup at all
    std::unique_ptr<TRestore> screen;

    Fixture()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 1;
        // The rows go in as one transaction, committed before the backup is taken so that other
        // connections can see them.
        f.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= 12; ++i) {
            f.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('C%1', 'H%1')").arg(i));
            // The first arg pads to two digits and the second does not: i = 1 gives invoice
            // 68011000001 for H1, i = 12 gives 68011000012 for H12. House numbers must match those
            // in customer.
            f.exec(
                QStringLiteral("INSERT INTO invoice (inv_no, house_no, sum_total) VALUES ('680110000%1', 'H%2', 100)")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(i));
        }
        f.exec(QStringLiteral("COMMIT"));
        QString error;
        // qFail records the failure but does not leave the constructor, so the set-up goes on.
        if (!Backup::take(f.databaseFile(), f.path(), 5, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        good = Backup::fileNameFor(f.databaseFile(), f.path(), 5);
        damaged = Backup::fileNameFor(f.databaseFile(), f.path(), 7);
        QFile bad(damaged);
        if (bad.open(QIODevice::WriteOnly))
            bad.write(QByteArray("not a backup\n").repeated(400));
        bad.close();
        // Work after the backup.
        f.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no) VALUES ('C99', 'H99')"));
        screen = std::make_unique<TRestore>(t.ctx);
    }
    ~Fixture()
    {
        // The screen goes before any database is dropped, while the context it was given is still
        // alive.
        screen.reset();
        // A restore on the server left a database of its own.
        if (!f.serverDatabase().isEmpty()) {
            QSqlQuery q(f.db());
            // The escaped underscore matches itself and not any single character. The names are
            // read to the end before the first drop.
            q.exec(
                QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE '%1\\_r%'").arg(f.serverDatabase()));
            QStringList names;
            while (q.next())
                names << q.value(0).toString();
            for (const QString& n : names)
                dropServerDatabase(n);
        }
    }

    bool showAndList()
    {
        // The spy is attached before show(), so a listing that finishes quickly is not missed.
        // False means that no list came within 60 seconds.
        QSignalSpy listed(screen.get(), &TRestore::listed);
        screen->show();
        return listed.wait(60000);
    }

    // Looks the file up by the name in column 0, so tests do not depend on the order of the list;
    // -1 means it is not listed.
    int rowOf(const QString& file) const
    {
        for (int r = 0; r < screen->GridBackups->rowCount(); ++r)
            if (screen->GridBackups->item(r, 0)->text() == QFileInfo(file).fileName())
                return r;
        return -1;
    }

    // Opens a fresh connection each time, so the count comes from the database in place now, also
    // after a restore. A failed query gives -1, which no count can equal.
    int houses()
    {
        Connection c(f.databaseFile());
        QSqlQuery q(c.db());
        return q.exec(QStringLiteral("SELECT count(*) FROM customer")) && q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace

void TestRestoreScreen::listsChecksAndRestores()
{
    Fixture x;
    QVERIFY(x.showAndList());
    QCOMPARE(x.screen->GridBackups->rowCount(), 2);
    const int good = x.rowOf(x.good);
    const int bad = x.rowOf(x.damaged);
    QVERIFY(good >= 0 && bad >= 0);
    const auto cell = [&x](int row, int col) { return x.screen->GridBackups->item(row, col)->text(); };
    QCOMPARE(cell(good, 3), QStringLiteral("ผ่าน"));
    QCOMPARE(cell(good, 4), QStringLiteral("12"));
    QCOMPARE(cell(good, 5), QStringLiteral("12"));
    QCOMPARE(cell(good, 6), QStringLiteral("68011000012"));
    QVERIFY(cell(good, 2).endsWith(QLatin1String("KB")) || cell(good, 2).endsWith(QLatin1String("MB")));
    QVERIFY2(cell(bad, 3).startsWith(QStringLiteral("แฟ้มเสียหาย")), qPrintable(cell(bad, 3)));
    QCOMPARE(cell(bad, 4), QString());

    // The damaged one is refused before any question.
    x.screen->GridBackups->selectRow(bad);
    x.screen->ButtonRestore->click();
    QCOMPARE(x.t.dialogs.shown.size(), 1);
    QVERIFY(x.t.dialogs.shown.constFirst().startsWith(QStringLiteral("info: แฟ้มสำรอง ")));
    QVERIFY(!x.screen->isBusy());
    // Cleared so that the positions checked below start again at 0.
    x.t.dialogs.clear();

    x.screen->GridBackups->selectRow(good);
    x.t.dialogs.answerYes();
    x.t.dialogs.answerYes();
    // Attached before the click, since the work may end before the click returns.
    QSignalSpy finished(x.screen.get(), &TRestore::restoreFinished);
    x.screen->ButtonRestore->click();
    // The click returns while the work runs: the window goes on painting.
    QVERIFY(x.screen->isBusy() || finished.size() == 1);
    // The size is tested first because wait() looks for a further signal and would run into its
    // limit if the only one had already come.
    QVERIFY(finished.size() == 1 || finished.wait(120000));
    // Two questions and the closing message, in that order.
    QCOMPARE(x.t.dialogs.shown.size(), 3);
    QCOMPARE(x.t.dialogs.shown.at(0),
             QStringLiteral("confirm: ") + Restore::firstQuestion(x.screen->backups().at(good)));
    QCOMPARE(x.t.dialogs.shown.at(1), QStringLiteral("confirm: ") + Restore::secondQuestion());
    QVERIFY2(
        x.t.dialogs.shown.at(2).startsWith(QStringLiteral("info: กู้คืนฐานข้อมูลเรียบร้อยแล้ว (ลูกบ้าน 12 หลัง ใบเสร็จ 12 ใบ)")),
        qPrintable(x.t.dialogs.shown.at(2)));
    QCOMPARE(x.screen->LabelStep->text(), Restore::stepText(Restore::Step::Done));
    QCOMPARE(x.screen->ProgressRestore->value(), x.screen->ProgressRestore->maximum());
    // Customer C99, added after the backup, is gone: 13 has become 12.
    QCOMPARE(x.houses(), 12);
}

void TestRestoreScreen::secondNoChangesNothing()
{
    Fixture x;
    QVERIFY(x.showAndList());
    const QString serverFile = Engine::serverFileFor(x.f.databaseFile());
    // With a server the folder's connection file is compared, otherwise the database file itself.
    const QString inUse = serverFile.isEmpty() ? x.f.databaseFile() : serverFile;
    QFile before(inUse);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    x.screen->GridBackups->selectRow(x.rowOf(x.good));
    x.t.dialogs.answerYes();
    x.t.dialogs.answerNo();
    x.screen->ButtonRestore->click();
    // Both questions were asked and no result message followed.
    QCOMPARE(x.t.dialogs.shown.size(), 2);
    QVERIFY(!x.screen->isBusy());
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytes);
    QCOMPARE(x.houses(), 13);
    QVERIFY(!QFileInfo::exists(inUse + QStringLiteral(".old")));
}

void TestRestoreScreen::onlyLevelOne()
{
    Fixture x;
    // Lowered after the fixture set level 1. The list still fills at level 2; it is the restore
    // click that is refused.
    x.t.session.UserLevel = 2;
    QVERIFY(x.showAndList());
    x.screen->GridBackups->selectRow(x.rowOf(x.good));
    x.screen->ButtonRestore->click();
    // Comparing the whole list also shows that no question was asked.
    QCOMPARE(x.t.dialogs.shown, QStringList{QStringLiteral("info: ") + Rights::refusedMessage()});
    QCOMPARE(x.houses(), 13);
}

KORVANE_TEST_CLASS(TestRestoreScreen)
#include "test_restore_screen.moc"
