#include "EngineTest.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/Backup.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

// The exit backup taken while another workstation writes, and a workstation killed in the middle of
// its backup: every backup is whole, the last good one survives, and what a kill left is cleared. On a
// server the backup is a dump: pg_restore --list reads it, and restored into an empty database it holds
// every table and row.
class TestBackupUnderLoad final : public QObject {
    Q_OBJECT
private slots:
    void backupsWhileAnotherWrites();
    void killedDuringBackup();
};

namespace {

QStringList tables(QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec(Engine::tableListSql(db));
    while (q.next())
        names << q.value(0).toString();
    names.sort();
    return names;
}

int rows(QSqlDatabase& db, const char* table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) && q.next() ? q.value(0).toInt()
                                                                                                   : -1;
}

// Makes the file large enough that a backup takes a while: a kill then often lands inside it.
void fill(TestDataFolder& f, int houses)
{
    f.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < houses; ++i)
        f.exec(QStringLiteral("INSERT INTO customer (cust_no, house_no, cust_name, cust_land) VALUES ('C%1', 'H%1', "
                              "'%2', 50)")
                   .arg(i)
                   .arg(QString(80, QChar(0x0E01 + i % 40))));
    f.exec(QStringLiteral("COMMIT"));
}

} // namespace

void TestBackupUnderLoad::backupsWhileAnotherWrites()
{
    const int backups = Rel::count("R4_BACKUPS", 15);
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 2000);
    f.exec(QStringLiteral("UPDATE que SET que_inv_n = 'RCPT1000000'"));
    const QStringList expected = tables(f.db());
    auto writer = Rel::startWorker({QStringLiteral("write"), f.databaseFile()});
    QVERIFY(Rel::waitForLine(*writer, "ready"));
    int good = 0;
    int last = 0;
    for (int i = 0; i < backups; ++i) {
        QString error;
        QVERIFY2(Backup::take(f.databaseFile(), f.path(), 5, &error), qPrintable(error));
        OpenedBackup backup(f.serverDatabase(), Backup::fileNameFor(f.databaseFile(), f.path(), 5));
        QCOMPARE(backup.check(), QStringLiteral("ok"));
        QCOMPARE(tables(backup.db()), expected);
        QCOMPARE(rows(backup.db(), "customer"), 2000);
        const int saved = rows(backup.db(), "invoice");
        QVERIFY(saved >= last);
        last = saved;
        ++good;
    }
    QVERIFY(Rel::stopWorker(*writer));
    const QByteArray writes = writer->readAllStandardOutput().trimmed();
    QVERIFY(last > 0); // the writer did write while the backups ran
    Rel::figure("R4", QStringLiteral("%1/%2 backups under a writer (%3) read whole, open and hold all %4 tables")
                          .arg(good)
                          .arg(backups)
                          .arg(QString::fromUtf8(writes))
                          .arg(expected.size()));
}

void TestBackupUnderLoad::killedDuringBackup()
{
    const int kills = Rel::count("R4_KILLS", 10);
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 6000);
    const QStringList expected = tables(f.db());
    QString error;
    QVERIFY2(Backup::take(f.databaseFile(), f.path(), 5, &error), qPrintable(error));
    const QString target = Backup::fileNameFor(f.databaseFile(), f.path(), 5);
    // What a kill during the backup of another day left behind.
    {
        QFile stale(Backup::fileNameFor(f.databaseFile(), f.path(), 9) + QStringLiteral(".tmp"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("half a backup");
        stale.close();
        QVERIFY(stale.open(QIODevice::ReadWrite));
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    int midWay = 0;
    for (int i = 0; i < kills; ++i) {
        auto w = Rel::startWorker(
            {QStringLiteral("backup"), f.databaseFile(), f.path(), QStringLiteral("5"), QStringLiteral("1000")});
        QVERIFY(Rel::waitForLine(*w, "ready"));
        QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(5, 120)));
        midWay += QFileInfo::exists(target + QStringLiteral(".tmp")) ? 1 : 0;
        Rel::killWorker(*w);
        OpenedBackup backup(f.serverDatabase(), target);
        QCOMPARE(backup.check(), QStringLiteral("ok"));
        QCOMPARE(tables(backup.db()), expected);
        QCOMPARE(rows(backup.db(), "customer"), 6000);
    }
    // The next backup clears what the kills left.
    QVERIFY2(Backup::take(f.databaseFile(), f.path(), 5, &error), qPrintable(error));
    const QStringList left = QDir(Backup::folder(f.path())).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QFileInfo(target).fileName()});
    QCOMPARE(OpenedBackup(f.serverDatabase(), target).check(), QStringLiteral("ok"));
    Rel::figure("R4",
                QStringLiteral("%1 kills during the backup (%2 with its temporary file half-written): the last good "
                               "backup read whole every time; the next backup left only %3")
                    .arg(kills)
                    .arg(midWay)
                    .arg(left.join(QLatin1Char(' '))));
}

KORVANE_TEST_CLASS(TestBackupUnderLoad)
#include "test_backup.moc"
