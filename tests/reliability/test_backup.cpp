#include "EngineTest.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "app/Backup.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

// The exit backup taken while another workstation writes, and a workstation killed in the middle of
// its backup: every backup is whole, the last good one survives, and what a kill left is cleared. On a
// server the backup is a dump: pg_restore --list reads it, and restored into an empty database it holds
// every table and row.
class TestBackupUnderLoad final : public QObject {
    Q_OBJECT
private slots:
    void backupsWhileAnotherWrites();
    void killedDuringBackup();
    void workstationsBackingUpAtOnce();
    void leftoversOfOtherWorkstations();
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
        midWay += QDir(Backup::folder(f.path())).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty() ? 0 : 1;
        Rel::killWorker(*w);
        OpenedBackup backup(f.serverDatabase(), target);
        QCOMPARE(backup.check(), QStringLiteral("ok"));
        QCOMPARE(tables(backup.db()), expected);
        QCOMPARE(rows(backup.db(), "customer"), 6000);
    }
    // The next backup clears what the kills left.
    QVERIFY2(Backup::take(f.databaseFile(), f.path(), 5, &error), qPrintable(error));
    const QStringList left = QDir(Backup::folder(f.path())).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left == QStringList{QFileInfo(target).fileName()}, qPrintable(left.join(QLatin1Char(' '))));
    QCOMPARE(OpenedBackup(f.serverDatabase(), target).check(), QStringLiteral("ok"));
    Rel::figure("R4",
                QStringLiteral("%1 kills during the backup (%2 with its temporary file half-written): the last good "
                               "backup read whole every time; the next backup left only %3")
                    .arg(kills)
                    .arg(midWay)
                    .arg(left.join(QLatin1Char(' '))));
}

// Closing time: every workstation exits at once and takes the day's backup on the same data folder. Each
// one either writes a whole backup or is told that another workstation is taking it; the day's file is
// whole after every round, nothing temporary is left behind, and the live file is never called damaged.
void TestBackupUnderLoad::workstationsBackingUpAtOnce()
{
    const int rounds = Rel::count("R4_AT_ONCE", 4);
    constexpr int kWorkstations = 4;
    TestDataFolder f;
    QVERIFY(f.isValid());
    fill(f, 2000);
    const QStringList expected = tables(f.db());
    const QString target = Backup::fileNameFor(f.databaseFile(), f.path(), 5);
    const QString liveDamaged = testOnServer() ? QString() : Connection::notProgramDatabaseMessage(f.databaseFile());
    int taken = 0;
    int waitedOut = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < kWorkstations; ++i)
            workers.push_back(Rel::startWorker(
                {QStringLiteral("backup"), f.databaseFile(), f.path(), QStringLiteral("5"), QStringLiteral("2")}));
        for (auto& w : workers) {
            QVERIFY(w->waitForFinished(120000));
            const QStringList lines =
                QString::fromUtf8(w->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.value(0), QStringLiteral("ready"));
            QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("done"));
            for (const QString& line : lines.mid(1, lines.size() - 2)) {
                if (!liveDamaged.isEmpty())
                    QVERIFY2(!line.contains(liveDamaged), qPrintable(line));
                if (line == QLatin1String("ok"))
                    ++taken;
                else if (line.startsWith(QStringLiteral("busy เครื่องอื่นกำลังสำรองข้อมูลของวันนี้อยู่")))
                    ++waitedOut;
                else
                    QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(line)));
            }
        }
        OpenedBackup backup(f.serverDatabase(), target);
        QCOMPARE(backup.check(), QStringLiteral("ok"));
        QVERIFY(Schema::isProgramDatabase(backup.db()));
        QCOMPARE(tables(backup.db()), expected);
        QCOMPARE(rows(backup.db(), "customer"), 2000);
        QCOMPARE(QDir(Backup::folder(f.path())).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }
    QVERIFY(taken > 0);
    Rel::figure("R4", QStringLiteral("%1 rounds of %2 workstations backing up at once: %3 backups taken, %4 told "
                                     "another workstation was taking it, none failed")
                          .arg(rounds)
                          .arg(kWorkstations)
                          .arg(taken)
                          .arg(waitedOut));
}

// The temporary files a backup finds in the folder: those of backups cut short go, those another
// workstation may still be writing stay.
void TestBackupUnderLoad::leftoversOfOtherWorkstations()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    const QString target = Backup::fileNameFor(f.databaseFile(), f.path(), 5);
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
    // A process of this machine that still runs, and one that has ended.
    auto running = Rel::startWorker({QStringLiteral("read"), f.databaseFile(), QStringLiteral("10")});
    QVERIFY(Rel::waitForLine(*running, "ready"));
    auto ended = Rel::startWorker({QStringLiteral("read"), f.databaseFile(), QStringLiteral("10")});
    QVERIFY(Rel::waitForLine(*ended, "ready"));
    const qint64 endedPid = ended->processId();
    QVERIFY(Rel::stopWorker(*ended));
    const auto leave = [](const QString& path, int ageSecs) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("part of a backup") <= 0 || !file.flush())
            return false;
        return ageSecs == 0 ||
               file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
    };
    const QString ofRunning = QStringLiteral("%1.%2.%3.tmp").arg(target, host).arg(running->processId());
    const QString ofEnded = QStringLiteral("%1.%2.%3.tmp").arg(target, host).arg(endedPid);
    const QString otherMachineNow = target + QStringLiteral(".office-2.4242.tmp");
    const QString otherMachineOld = target + QStringLiteral(".office-3.4242.tmp");
    const QString earlierKind = target + QStringLiteral(".tmp");
    QVERIFY(leave(ofRunning, 0));
    QVERIFY(leave(ofEnded, 0));
    QVERIFY(leave(ofEnded + QStringLiteral("-journal"), 0));
    QVERIFY(leave(otherMachineNow, 0));
    QVERIFY(leave(otherMachineOld, 7200));
    QVERIFY(leave(earlierKind, 7200));
    // The lock of a workstation ended before it wrote its name into it: taken over, not waited out.
    {
        QFile lock(Backup::lockFileName(f.path()));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-30), QFileDevice::FileModificationTime));
    }
    QString error;
    QVERIFY2(Backup::takeChecked(f.databaseFile(), f.path(), 5, &error, {}, nullptr, 1000), qPrintable(error));
    QStringList kept{QFileInfo(target).fileName(), QFileInfo(ofRunning).fileName(),
                     QFileInfo(otherMachineNow).fileName()};
    kept.sort();
    const QStringList left = QDir(Backup::folder(f.path())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(left == kept, qPrintable(left.join(QLatin1Char(' '))));
    QVERIFY(Rel::stopWorker(*running));
}

KORVANE_TEST_CLASS(TestBackupUnderLoad)
#include "test_backup.moc"
