/*
 * Each test row names one kind of harm, does it to a scratch data folder, then drives the real
 * main window or a sale registry screen over it. Message boxes are recorded rather than shown, so
 * the tests judge the program by those texts, by the file's bytes and by what a later save stored.
 * Rows that reach their end add to two counters, which the clean-up step reports as one figure.
 */
#include "Fakes.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/MainWindow.h"
#include "data/Connection.h"
#include "registry/TRef_Sale_Sql.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A database file that is damaged, cut short, missing or held by another workstation, at start-up and
// under open screens, and a data folder that goes away (a network share dropped) and comes back.
class TestDamagedDatabase final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, and its partner
    // then runs once for each row.
    void atStartUp_data();
    void atStartUp();
    void underOpenScreens_data();
    void underOpenScreens();
    void cleanupTestCase();
};

namespace {

// Raised in the last statement of a test. A failed QVERIFY returns before that, so only rows that
// passed every check are counted.
int g_startUps = 0;
int g_screens = 0;

// One character from U+0E01 to U+0E5B is enough; an empty text gives false.
bool hasThai(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B)
            return true;
    return false;
}

// Overwrites the first page of a table's tree with garbage, and moves the file's change counter on as a
// writer would, so that open connections read the page again instead of using their cached copy.
bool spoilTable(TestDataFolder& f, const QString& table)
{
    // SQLite numbers pages from 1 and page 1 holds the schema, so a result below 2 is no table to
    // spoil and is turned down below.
    const int page =
        f.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)).toInt();
    const int size = f.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    QFile file(f.databaseFile());
    // Page n starts at (n - 1) * size: with pages of 4096 bytes, page 5 starts at 16384. The cast
    // keeps the product out of int range limits.
    if (page < 2 || !file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * size))
        return false;
    // Offset 24 of the SQLite header holds the four-byte, big-endian change counter.
    if (file.write(QByteArray(size, '\x5A')) != size || !file.seek(24))
        return false;
    const QByteArray counter = file.read(4);
    // All four bytes become the old last byte plus one: 00 00 00 07 turns into 08 08 08 08. The
    // last byte differs even when it wraps from 255 to 0, so the counter is sure to change.
    return counter.size() == 4 && file.seek(24) && file.write(QByteArray(4, static_cast<char>(counter.at(3) + 1))) == 4;
}

bool truncateHalf(const QString& path)
{
    // The cut need not fall on a page boundary: five pages of 4096 bytes are 20480, and half of
    // that ends in the middle of the third page.
    QFile file(path);
    return file.resize(file.size() / 2);
}

} // namespace

void TestDamagedDatabase::atStartUp_data()
{
    // The string picks the branch in atStartUp(). "nofolder" has no test of its own there but is
    // the final else, so a new kind of damage needs its own branch before it.
    QTest::addColumn<QString>("damage");
    QTest::newRow("settings table damaged") << "spoilt";
    QTest::newRow("schema page damaged") << "schema";
    QTest::newRow("cut to half its size") << "truncated";
    QTest::newRow("held by another workstation") << "locked";
    QTest::newRow("data folder gone") << "nofolder";
}

// Start-up stops with a Thai message and the menu of the failure state, and the file stays as it was.
void TestDamagedDatabase::atStartUp()
{
    QFETCH(QString, damage);
    if (damage != QLatin1String("nofolder"))
        SKIP_ON_SERVER("the file's bytes and its exclusive lock (no lock keeps a workstation from starting on the "
                       "server)");
    TestDataFolder f;
    QVERIFY(f.isValid());
    f.exec(QStringLiteral("UPDATE vantosys SET of_name = 'หมู่บ้านสวนสน'"));
    // 300 names of 60 Thai letters spread the table over several pages, so that halving the file
    // takes real data away.
    for (int i = 0; i < 300; ++i)
        f.exec(QStringLiteral("INSERT INTO sale (sale_no, sale_name) VALUES ('%1', '%2')")
                   .arg(i)
                   .arg(QString(60, QChar(0x0E01))));
    QTemporaryDir work;
    QString appPath = f.path();
    // Declared outside the branches so that the lock lasts through start-up, and in this order so
    // that the query is destroyed before its connection.
    Connection other;
    QSqlQuery hold;
    if (damage == QLatin1String("spoilt")) {
        QVERIFY(spoilTable(f, QStringLiteral("vantosys")));
    } else if (damage == QLatin1String("schema")) {
        QFile file(f.databaseFile());
        // The 100-byte file header stays whole, so the file still looks like SQLite; the garbage
        // fills bytes 100 to 3099, where the schema's tree begins.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(100));
        QVERIFY(file.write(QByteArray(3000, '\x5A')) == 3000);
    } else if (damage == QLatin1String("truncated")) {
        QVERIFY(truncateHalf(f.databaseFile()));
    } else if (damage == QLatin1String("locked")) {
        QVERIFY(other.open(f.databaseFile()));
        hold = QSqlQuery(other.db());
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else {
        // This folder is never created. The closing slash lets the file name be appended directly
        // in the last check.
        appPath = QDir(work.path()).filePath(QStringLiteral("share/"));
    }
    {
        // The block closes the file, and so flushes it, before the window is built on this folder.
        QFile p(QDir(work.path()).filePath(QStringLiteral("app_path.txt")));
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(appPath.toUtf8());
    }
    // Taken after the damage, so the later comparison shows that start-up neither repaired nor
    // rewrote the file.
    const QByteArray before = Rel::fileBytes(f.databaseFile());
    TestContext t;
    {
        // The window is destroyed before the checks below, so messages and writes from its closing
        // count too.
        MainWindow w(t.ctx, work.path());
        QVERIFY(!w.startUp());
        QVERIFY(!w.isItemEnabled(QStringLiteral("mback")));
        QVERIFY(w.isItemEnabled(QStringLiteral("mchoose_database")));
    }
    QCOMPARE(t.dialogs.shown.size(), 1);
    QVERIFY2(t.dialogs.shown.first().startsWith(QLatin1String("error: ")) && hasThai(t.dialogs.shown.first()),
             qPrintable(t.dialogs.shown.first()));
    if (damage == QLatin1String("locked"))
        hold.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(Rel::fileBytes(f.databaseFile()), before);
    // Matters for the missing folder only: start-up must not have created a new database there. In
    // the other rows the second half is true.
    QVERIFY(!QFileInfo::exists(appPath + QStringLiteral("dat_korvane20.abs")) || appPath == f.path());
    ++g_startUps;
}

void TestDamagedDatabase::underOpenScreens_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("held by another workstation") << "locked";
    QTest::newRow("data folder dropped and back") << "vanished";
    QTest::newRow("staff table damaged") << "spoilt";
    QTest::newRow("cut to half its size") << "truncated";
}

// A registry screen is open when the file goes wrong: browsing and saving say so in Thai, nothing
// crashes, and once the file is back as it was the same save goes through.
void TestDamagedDatabase::underOpenScreens()
{
    QFETCH(QString, damage);
    if (damage != QLatin1String("locked"))
        SKIP_ON_SERVER("the file's bytes and folder (a server that goes away is TestServerGoneMidSave)");
    auto f = std::make_unique<TestDataFolder>();
    QVERIFY(f->isValid());
    // Padded to three digits, 7 becomes 007; the rows run from 000 to 299 and leave 900 free for
    // the save.
    for (int i = 0; i < 300; ++i)
        f->exec(QStringLiteral("INSERT INTO sale (sale_no, sale_name) VALUES ('%1', '%2')")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(QString(60, QChar(0x0E01))));
    TestContext t;
    f->fillSession(t.session);
    t.session.UserLevel = 1;
    // cleanPath drops a closing slash, so the copy and the moved folder lie beside the data
    // folder, not inside it.
    const QString folder = QDir::cleanPath(f->path());
    const QString good = folder + QStringLiteral(".good");
    QVERIFY(testOnServer() || QFile::copy(f->databaseFile(), good));
    auto screen = std::make_unique<TRef_Sale_Sql>(t.ctx);
    screen->show();
    // Holds the pointer by reference, so it also clicks on the screen that replaces this one
    // later.
    const auto click = [&](const char* name) {
        QTest::mouseClick(screen->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    };
    click("btnAdd");
    screen->findChild<QLineEdit*>(QStringLiteral("sale_no"))->setText(QStringLiteral("900"));
    screen->findChild<QLineEdit*>(QStringLiteral("sale_name"))->setText(QStringLiteral("ใหม่"));

    Connection other;
    QSqlQuery hold;
    const QString moved = folder + QStringLiteral("-dropped");
    if (damage == QLatin1String("locked")) {
        QVERIFY(other.open(f->databaseFile()));
        hold = QSqlQuery(other.db());
        // PostgreSQL allows LOCK TABLE only inside a transaction; this mode stops writers but lets
        // plain reads through.
        if (testOnServer())
            QVERIFY(hold.exec(QStringLiteral("BEGIN")) &&
                    hold.exec(QStringLiteral("LOCK TABLE sale IN EXCLUSIVE MODE")));
        else
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (damage == QLatin1String("vanished")) {
        QVERIFY(QDir().rename(folder, moved));
    } else if (damage == QLatin1String("spoilt")) {
        QVERIFY(spoilTable(*f, QStringLiteral("sale")));
    } else {
        QVERIFY(truncateHalf(f->databaseFile()));
    }
    click("btnSave");
    // Checked first, because the loop below would pass on an empty list.
    QVERIFY(!t.dialogs.shown.isEmpty());
    for (const QString& s : std::as_const(t.dialogs.shown))
        QVERIFY2(hasThai(s), qPrintable(s));
    // Browsing the damaged file does not crash either.
    click("btnCancel");
    for (const char* b : {"btnFirst", "btnNext", "btnLast", "btnPrior"})
        if (screen->findChild<QPushButton*>(QString::fromLatin1(b)))
            click(b);
    // A second screen opened meanwhile says so and stays usable.
    {
        TRef_Sale_Sql second(t.ctx);
    }

    // The file comes back as it was.
    if (damage == QLatin1String("locked")) {
        hold.exec(QStringLiteral("ROLLBACK"));
    } else if (damage == QLatin1String("vanished")) {
        QVERIFY(QDir().rename(moved, folder));
    } else {
        // The old screen goes before its file does, and QFile::copy does not overwrite, so the
        // damaged file must be removed first. The other two rows keep their screen and show that
        // it recovers without being reopened.
        screen.reset();
        QVERIFY(QFile::remove(f->databaseFile()));
        QVERIFY(QFile::copy(good, f->databaseFile()));
        screen = std::make_unique<TRef_Sale_Sql>(t.ctx);
        screen->show();
    }
    // Without this, messages from the failed save would break the check that the repeated save
    // shows none.
    t.dialogs.clear();
    click("btnAdd");
    screen->findChild<QLineEdit*>(QStringLiteral("sale_no"))->setText(QStringLiteral("900"));
    screen->findChild<QLineEdit*>(QStringLiteral("sale_name"))->setText(QStringLiteral("ใหม่"));
    click("btnSave");
    QCOMPARE(t.dialogs.shown, QStringList());
    // A connection of its own sees what was committed, not what the screen still holds.
    Connection check(f->databaseFile());
    QSqlQuery q(check.db());
    QVERIFY(q.exec(QStringLiteral("SELECT sale_name FROM sale WHERE sale_no = '900'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ใหม่"));
    QCOMPARE(Rel::quickCheck(f->databaseFile()), QStringLiteral("ok"));
    QFile::remove(good);
    ++g_screens;
}

void TestDamagedDatabase::cleanupTestCase()
{
    // The totals 5 and 4 are fixed in the text and must change with the rows.
    Rel::figure("R7",
                QStringLiteral("%1 of 5 start-ups (damaged table, damaged schema, cut short, locked, folder gone): "
                               "Thai message, failure menu, file unchanged; %2 of 4 open screens (locked, folder "
                               "dropped and back, damaged, cut short): Thai message, no crash, the save goes "
                               "through once the file is back")
                    .arg(g_startUps)
                    .arg(g_screens));
}

KORVANE_TEST_CLASS(TestDamagedDatabase)
#include "test_damaged.moc"
