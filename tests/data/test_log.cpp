/*
 * Logs real messages into a file inside a temporary folder, then reads that file back as text and
 * checks what was written and what was left out. LogFolder starts the file log in its constructor
 * and stops it in its destructor, so each test holds one for as long as it wants output captured.
 * The log is process-wide state reached through the Log functions, so a test has one LogFolder
 * alive at a time. The tests cover the shape of a line, the turning over of full files, and
 * keeping bound values out of error reports.
 */
#include "TestData.h"
#include "TestMain.h"
#include "data/Log.h"
#include "data/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// The two categories differ in their prefix: messages under "korvane." are expected in the file,
// those under "other." are not.
Q_LOGGING_CATEGORY(lcTestGate, "korvane.barrier")
Q_LOGGING_CATEGORY(lcOther, "other.module")

namespace {

QString readAll(const QString& path)
{
    QFile f(path);
    // A path that cannot be opened reads as empty text, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Writes the log into a folder of the test's own for as long as it lives.
struct LogFolder {
    QTemporaryDir dir;
    QString user;
    explicit LogFolder(qint64 maxBytes = 1024 * 1024, int keep = 3)
    {
        Log::FileOptions o;
        o.folder = QDir(dir.path()).filePath(QStringLiteral("state/korvane"));
        o.maxBytes = maxBytes;
        o.keep = keep;
        // The user is asked for through a callback, so a test can change it while the log is
        // running. The lambda holds this object's address, so a LogFolder must stay where it was
        // built and not be copied.
        o.user = [this] { return user; };
        started = Log::startFile(o);
    }
    // The destructor body runs before the members are destroyed, so the log has let go of the
    // callback and the file before user and the temporary folder disappear.
    ~LogFolder() { Log::stopFile(); }
    QString file() const { return QDir(dir.path()).filePath(QStringLiteral("state/korvane/korvane.log")); }
    QString text() const { return readAll(file()); }
    bool started = false;
};

} // namespace

class TestLogFile final : public QObject {
    Q_OBJECT
private slots:
    void linesCarryTimeWorkstationAndUser();
    void turnsOverAtItsSize();
    void failedStatementsKeepTheirValuesOut_data();
    void failedStatementsKeepTheirValuesOut();
    void serverDetailLinesStayOut();
};

void TestLogFile::linesCarryTimeWorkstationAndUser()
{
    LogFolder log;
    QVERIFY(log.started);
    QCOMPARE(QFileInfo(Log::filePath()).canonicalFilePath(), QFileInfo(log.file()).canonicalFilePath());
    qCWarning(lcDb) << "nobody logged in yet";
    log.user = QStringLiteral("somchai");
    qCInfo(lcTestGate).noquote() << "open /dev/ttyS0 failed";
    qCWarning(lcOther) << "not the program's own";
    // Three messages were logged but two lines are expected, because the one in "other.module" is
    // not written.
    const QStringList lines = log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QString host = QSysInfo::machineHostName().replace(QLatin1Char(' '), QLatin1Char('_'));
    // The captures are 1 workstation, 2 user, 3 category, 4 level and 5 message. The \S* after the
    // milliseconds leaves room for a time zone suffix.
    const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S* (\\S+) \\[([^\\]]*)\\] "
                       "(korvane\\.\\w+) (\\w+): (.*)$"));
    QRegularExpressionMatch m = shape.match(lines.at(0));
    QVERIFY2(m.hasMatch(), qPrintable(lines.at(0)));
    QCOMPARE(m.captured(1), host.isEmpty() ? QStringLiteral("-") : host);
    QCOMPARE(m.captured(2), QStringLiteral("-"));
    QCOMPARE(m.captured(3), QStringLiteral("korvane.db"));
    QCOMPARE(m.captured(4), QStringLiteral("warning"));
    QCOMPARE(m.captured(5), QStringLiteral("nobody logged in yet"));
    m = shape.match(lines.at(1));
    QVERIFY2(m.hasMatch(), qPrintable(lines.at(1)));
    QCOMPARE(m.captured(2), QStringLiteral("somchai"));
    QCOMPARE(m.captured(3), QStringLiteral("korvane.barrier"));
    QCOMPARE(m.captured(4), QStringLiteral("info"));
    // After the file is stopped nothing more is written to it.
    Log::stopFile();
    // Stopping clears the path the log reports, while the file stays on disk and text() can still
    // read it. The destructor stops the log a second time, so a repeated stop has to be harmless.
    QVERIFY(Log::filePath().isEmpty());
    qCWarning(lcDb) << "after the stop";
    QVERIFY(!log.text().contains(QStringLiteral("after the stop")));
}

void TestLogFile::turnsOverAtItsSize()
{
    const qint64 size = 4096;
    LogFolder log(size, 3);
    QVERIFY(log.started);
    const QString filler(200, QLatin1Char('x'));
    // The filler alone makes 120 * 200 = 24000 bytes, more than the four files of 4096 bytes
    // (16384) can hold, so the oldest lines must have been dropped by the end.
    for (int i = 0; i < 120; ++i)
        qCWarning(lcDb).noquote() << "line" << i << filler;
    const QDir folder(QFileInfo(log.file()).absolutePath());
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
             (QStringList{"korvane.log", "korvane.log.1", "korvane.log.2", "korvane.log.3"}));
    // Each turned-over file is about the size; the one being written is no larger.
    for (const QString& name : folder.entryList(QDir::Files)) {
        const qint64 bytes = QFileInfo(folder.filePath(name)).size();
        const bool full = name != QLatin1String("korvane.log");
        // A file is turned over before a line would take it past 4096 bytes, so a turned-over one
        // must lie above 3072 and at most at 4096. The current file may hold any amount up to the
        // limit.
        QVERIFY2(bytes <= size && (!full || bytes > size * 3 / 4),
                 qPrintable(QStringLiteral("%1: %2").arg(name).arg(bytes)));
    }
    // Newest in korvane.log, the one before in .1, and so on, with no line lost between them.
    QVERIFY(log.text().contains(QStringLiteral("line 119 ")));
    const QString one = readAll(folder.filePath("korvane.log.1"));
    const QString first = log.text().section(QStringLiteral("line "), 1, 1).section(QLatin1Char(' '), 0, 0);
    const QString lastOfOne = one.section(QStringLiteral("line "), -1).section(QLatin1Char(' '), 0, 0);
    QCOMPARE(lastOfOne.toInt() + 1, first.toInt());
    QVERIFY(!readAll(folder.filePath("korvane.log.3")).contains(QStringLiteral("line 0 ")));
}

void TestLogFile::failedStatementsKeepTheirValuesOut_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    // A missing NOT NULL value: the server's report lists the whole row.
    QTest::newRow("not null") << QStringLiteral("INSERT INTO log_probe (k, secret, needed) VALUES (?, ?, ?)")
                              << QStringList{"k1", "Pass-Word-9", QString()};
    // A key taken already: the server's report names the key's value.
    QTest::newRow("duplicate key") << QStringLiteral("INSERT INTO log_probe (k, secret, needed) VALUES (?, ?, ?)")
                                   << QStringList{"k1", "Pass-Word-9", "1"};
    // A text that is not a number: the server's report quotes it.
    QTest::newRow("number") << QStringLiteral("SELECT CAST(? AS integer) + count(*) FROM log_probe WHERE k = ?")
                            << QStringList{"Pass-Word-9", "k1"};
}

void TestLogFile::failedStatementsKeepTheirValuesOut()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    TestDataFolder f;
    f.exec(QStringLiteral("CREATE TABLE log_probe (k varchar(8) PRIMARY KEY, secret varchar(20), needed varchar(4) "
                          "NOT NULL)"));
    f.exec(QStringLiteral("INSERT INTO log_probe (k, secret, needed) VALUES ('k1', 'x', 'y')"));
    // Started after the table is set up, so the log holds only what the probed statement causes.
    LogFolder log;
    QSqlQuery q(f.db());
    QVERIFY(q.prepare(sql));
    // A null QString stands for a missing value and is bound as an empty QVariant, which the
    // database receives as NULL.
    for (const QString& v : values)
        q.addBindValue(v.isNull() ? QVariant() : QVariant(v));
    QString error;
    // On the file the cast is lenient and the query runs; whatever fails is logged without its values.
    if (Sql::exec(q, &error, "probe statement"))
        QVERIFY(QTest::currentDataTag() == QByteArray("number"));
    else
        QVERIFY(log.text().contains(QStringLiteral("probe statement failed:")));
    // Checked for a statement that ran as well as for one that failed: neither the secret nor the
    // key may appear in either case.
    const QString text = log.text();
    QVERIFY2(!text.contains(QStringLiteral("Pass-Word-9")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("k1")), qPrintable(text));
}

void TestLogFile::serverDetailLinesStayOut()
{
    // What a screen logs of an error text it was handed: the lines that repeat the row stay out.
    LogFolder log;
    qCWarning(lcDb).noquote() << "TRef_Cust_Sql write refused:"
                              << "ERROR:  null value in column \"needed\" violates not-null constraint\n"
                                 "DETAIL:  Failing row contains (k1, Pass-Word-9, null).\n"
                                 "LINE 1: EXECUTE qpsqlpstmt_1 ('k1', 'Pass-Word-9')\n"
                                 "        ^\n"
                                 "(23502) QPSQL: Unable to create query";
    const QString text = log.text();
    QVERIFY(!text.contains(QStringLiteral("Pass-Word-9")));
    QVERIFY(text.contains(QStringLiteral("violates not-null constraint | (23502) QPSQL: Unable to create query")));
    QCOMPARE(text.count(QLatin1Char('\n')), 1);
}

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it.
KORVANE_TEST_CLASS(TestLogFile)
#include "test_log.moc"
