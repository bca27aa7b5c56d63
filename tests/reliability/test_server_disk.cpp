/*
 * Confirms one fee month twice on a PostgreSQL cluster that lives on a 160 MB tmpfs: first with
 * the disk filled, then with the filler removed. SmallDisk owns the mount, the cluster and the
 * filler file, and KORVANE_TEST_PG leads the test data to that cluster. The variable must be set
 * before TestDataFolder is made, and the rows written before the disk is filled. The locals unwind
 * in reverse, so the cluster outlives the connections and the data folder.
 */
#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "Rel.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "documents/CommonFee.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The server's disk full under a save: the save is refused with the disk's message, nothing of it is
// written, what was saved before stays, and once there is room the same save goes through.
class TestServerDiskFull final : public QObject {
    Q_OBJECT
private slots:
    void saveOnAFullDisk();
};

namespace {

// True only when the program started, ended normally within three minutes and returned 0. The
// output, stderr included, is set on failure too, so the caller can show why.
bool run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = QString::fromUtf8(p.readAll()).trimmed();
    return ok;
}

// A small tmpfs of its own holding a cluster; unmounted (and the cluster stopped) when it goes.
class SmallDisk final {
public:
    SmallDisk() : m_dir(QDir::tempPath() + QStringLiteral("/kdf-XXXXXX"))
    {
        // PostgreSQL refuses to run as root, while mounting usually needs root, so the cluster may
        // run under another account; 755 here and on the tmpfs mounted over it lets that account
        // in.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=160m,mode=755"), QStringLiteral("tmpfs"), m_dir.path()},
                        &m_output);
        // Without the mount the cluster would land on the machine's ordinary disk, so it is not
        // started. m_output keeps the text of the last command run: mount's when that failed,
        // otherwise the script's.
        m_started = m_mounted &&
                    run(QStringLiteral("bash"),
                        {sourceDir() + QStringLiteral("/scripts/pg-cluster.sh"), QStringLiteral("start"), cluster()},
                        &m_output);
    }
    // The cluster stops first, since a file system with open files cannot be unmounted; both come
    // before m_dir removes its folder.
    ~SmallDisk()
    {
        QString ignored;
        if (m_started)
            run(QStringLiteral("bash"),
                {sourceDir() + QStringLiteral("/scripts/pg-cluster.sh"), QStringLiteral("stop"), cluster()}, &ignored);
        if (m_mounted)
            run(QStringLiteral("umount"), {m_dir.path()}, &ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    bool started() const { return m_started; }
    const QString& output() const { return m_output; }
    QString cluster() const { return m_dir.path() + QStringLiteral("/c"); }
    // Fills what is left of the disk; false when nothing could be written.
    bool fill()
    {
        QFile f(m_dir.path() + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(1 << 16, 'x');
        qint64 written = 0;
        // Each flush makes a shortage show here instead of at close. Only whole 64 KiB blocks
        // count, at most 2560 of them on 160 MB, so a disk with less than one block left gives
        // false.
        while (f.write(block) == block.size() && f.flush())
            written += block.size();
        return written > 0;
    }
    bool makeRoom() { return QFile::remove(m_dir.path() + QStringLiteral("/filler")); }

private:
    QTemporaryDir m_dir;
    QString m_output;
    bool m_mounted = false;
    bool m_started = false;
};

} // namespace

void TestServerDiskFull::saveOnAFullDisk()
{
    if (!testOnServer())
        QSKIP("on the server only: the file's full disk is TestWriteFaults");
    SmallDisk disk;
    // A refused mount is a limit of the machine and skips the test; a cluster that does not start
    // on a good mount fails it.
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("this machine lets no small file system be mounted: ") + disk.output()));
    QVERIFY2(disk.started(), qPrintable(disk.output()));
    const QByteArray before = qgetenv("KORVANE_TEST_PG");
    qputenv("KORVANE_TEST_PG", QStringLiteral("host=%1 user=postgres").arg(disk.cluster()).toUtf8());
    // Declared after disk and before f: the data folder goes while the variable still names this
    // cluster, and the variable is back before the cluster stops.
    const auto restore = qScopeGuard([&] { qputenv("KORVANE_TEST_PG", before); });
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000007"));
    Fixture::house(f.db(), QStringLiteral("12/3"), 50);
    Fixture::feeRate(f.db(), 20);
    // 50 at 20 makes 1000 a month, seen below as -1000 while owed and 1000 once paid.
    Fixture::payRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    Connection office(f.databaseFile());
    QVERIFY(office.isOpen());
    FakeDialogs dialogs;
    CommonFee::Confirm r = feeConfirm(office.db(), {3});

    QVERIFY(disk.fill());
    // The first line of a table needs a new page on the disk: the server refuses it.
    QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 0);
    QVERIFY(!dialogs.texts().isEmpty());
    const QString said = dialogs.texts().last();
    QVERIFY2(said.contains(QStringLiteral("ดิสก์ของฐานข้อมูลเต็ม")), qPrintable(said));
    QVERIFY(disk.makeRoom());
    Connection check(f.databaseFile());
    QVERIFY(check.isOpen());
    QCOMPARE(Fixture::value(check.db(), QStringLiteral("SELECT count(*) FROM invoice1")).toInt(), 0);
    QCOMPARE(Fixture::month(check.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(0, -1000.0));

    // With room again the same save goes through on the same screen.
    dialogs.clear();
    // r and office are reused unchanged, so this also shows that the refusal left the connection
    // usable.
    QCOMPARE(CommonFee::confirm(office.db(), dialogs, r).saved, 1);
    QCOMPARE(dialogs.texts(), QStringList{});
    QCOMPARE(Fixture::month(check.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 3), qMakePair(1, 1000.0));
    QCOMPARE(Rel::quickCheck(f.databaseFile()), QStringLiteral("ok"));
    Rel::figure("R12", QStringLiteral("server disk full (160 MB tmpfs): the fee line refused with the disk's message, "
                                      "nothing of it written, saved once there was room"));
}

KORVANE_TEST_CLASS(TestServerDiskFull)
#include "test_server_disk.moc"
