#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTest>

// Two workstations saving documents of one kind on one database (the shared file or the server) at the
// same time.
class TestConcurrentNumbering final : public QObject {
    Q_OBJECT
private slots:
    void twoWorkstationsNeverShareANumber();
};

void TestConcurrentNumbering::twoWorkstationsNeverShareANumber()
{
    // KORVANE_ALLOC_COUNT sets the documents per workstation (1000 by default).
    const int count =
        qEnvironmentVariableIsSet("KORVANE_ALLOC_COUNT") ? qEnvironmentVariableIntValue("KORVANE_ALLOC_COUNT") : 1000;
    // Each workstation pauses between its saves (KORVANE_ALLOC_PAUSE_MS, 2 ms unless set), as two clerks
    // do between clicks. Without a pause the engine's busy handler can leave the waiting workstation asleep
    // while the other takes the lock again and again, so on a loaded machine one may run all its saves
    // before the other's first.
    const int pauseMs = qEnvironmentVariableIsSet("KORVANE_ALLOC_PAUSE_MS")
                            ? qEnvironmentVariableIntValue("KORVANE_ALLOC_PAUSE_MS")
                            : 2;
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000000"));

    QElapsedTimer timer;
    timer.start();
    QProcess a;
    QProcess b;
    const QStringList args{f.databaseFile(), QStringLiteral("1"), QStringLiteral("RCPT"), QString::number(count),
                           QString::number(pauseMs)};
    // Both wait for a line on their input before the first save.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_ALLOC_WAIT"), QStringLiteral("1"));
    a.setProcessEnvironment(env);
    b.setProcessEnvironment(env);
    a.start(QStringLiteral(KORVANE_ALLOC_WORKER), args);
    b.start(QStringLiteral(KORVANE_ALLOC_WORKER), args);
    QVERIFY(a.waitForStarted());
    QVERIFY(b.waitForStarted());
    // Both are up: they start saving together.
    a.write("go\n");
    b.write("go\n");
    QVERIFY(a.waitForBytesWritten(5000));
    QVERIFY(b.waitForBytesWritten(5000));
    a.closeWriteChannel();
    b.closeWriteChannel();
    QVERIFY(a.waitForFinished(300000));
    QVERIFY(b.waitForFinished(300000));
    const QByteArray errA = a.readAllStandardError();
    const QByteArray errB = b.readAllStandardError();
    QVERIFY2(a.exitStatus() == QProcess::NormalExit && a.exitCode() == 0, errA.constData());
    QVERIFY2(b.exitStatus() == QProcess::NormalExit && b.exitCode() == 0, errB.constData());
    qInfo("%d documents each in %lld ms; %s; %s", count, timer.elapsed(), errA.trimmed().constData(),
          errB.trimmed().constData());

    // A worker's numbers one a line; on Windows its standard output ends lines with CR LF.
    const auto numbersOf = [](QProcess& p) {
        return QString::fromUtf8(p.readAllStandardOutput())
            .remove(QLatin1Char('\r'))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList fromA = numbersOf(a);
    const QStringList fromB = numbersOf(b);
    QCOMPARE(fromA.size(), count);
    QCOMPARE(fromB.size(), count);
    QSet<QString> all(fromA.begin(), fromA.end());
    all.unite(QSet<QString>(fromB.begin(), fromB.end()));
    QCOMPARE(all.size(), 2 * count);
    // No gap: every number from 1 to 2 x count was issued, none lost to a failed save.
    for (int n = 1; n <= 2 * count; ++n)
        QVERIFY2(all.contains(QStringLiteral("RCPT1%1").arg(n, 6, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(n)));
    // How often the issuing workstation changed along the series: shows that the saves interleaved.
    const QSet<QString> setA(fromA.begin(), fromA.end());
    int switches = 0;
    for (int n = 2; n <= 2 * count; ++n)
        switches += setA.contains(QStringLiteral("RCPT1%1").arg(n, 6, 10, QLatin1Char('0'))) !=
                    setA.contains(QStringLiteral("RCPT1%1").arg(n - 1, 6, 10, QLatin1Char('0')));
    qInfo("the series changed hands %d times", switches);
    // The saves took turns: each workstation held the series more than once (one switch would only mean
    // that one ran after the other).
    QVERIFY2(switches >= 3, qPrintable(QStringLiteral("the series changed hands %1 times").arg(switches)));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 2 * count);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(DISTINCT inv_no) FROM invoice").toInt(), 2 * count);
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(),
             QStringLiteral("RCPT1%1").arg(2 * count, 6, 10, QLatin1Char('0')));
}

KORVANE_TEST_CLASS(TestConcurrentNumbering)
#include "test_concurrency.moc"
