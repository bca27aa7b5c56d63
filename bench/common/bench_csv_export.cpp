// Exports a large result set to CSV and reports the time and how much the peak memory grew.
// Usage: bench_csv_export [rows]   (default 1,000,000). Exits 1 when the peak grows by more than 64 MiB.

#include "common/CsvExport.h"
#include "common/Seams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

class QuietDialogs final : public Dialogs {
public:
    void info(const QString& text) override { last = text; }
    void error(const QString& text) override { last = text; }
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString last;
};

// Peak resident memory of this process in KiB (Linux); 0 where unknown.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(dir.filePath(QStringLiteral("bench.db")));
    if (!dir.isValid() || !db.open())
        return 2;
    // Rows like those of the debtor table: a house, a name in Thai and twelve amounts.
    if (!exec(db, QStringLiteral("CREATE TABLE pay (house_no TEXT, cust_name TEXT, period TEXT, m1 REAL, m2 REAL, "
                                 "m3 REAL, m4 REAL, m5 REAL, m6 REAL, m7 REAL, m8 REAL, m9 REAL, m10 REAL, "
                                 "m11 REAL, m12 REAL)")) ||
        !exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO pay SELECT '12/' || i, 'นายสมชาย ใจดี ' || i, '2567', -1250.5, "
                                 "1250.5, -1250.5, 1250.5, 0, 0, -1250.5, 1250.5, 0, 0, 1250.5, -1250.5 FROM n")
                      .arg(rows)))
        return 2;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM pay ORDER BY rowid")))
        return 2;
    const qint64 before = peakKiB();
    QuietDialogs dialogs;
    CsvExportStats stats;
    QElapsedTimer timer;
    timer.start();
    const QString path = dir.filePath(QStringLiteral("pay.csv"));
    const bool ok = ExportQueryCsv(q, path, dialogs, &stats);
    const qint64 ms = timer.elapsed();
    const qint64 grown = peakKiB() - before;
    std::printf("rows %lld  file %lld bytes  %lld ms  peak memory grew %lld KiB  (%s)\n", (long long)stats.rows,
                (long long)QFileInfo(path).size(), (long long)ms, (long long)grown, qPrintable(dialogs.last));
    if (!ok || stats.rows != rows)
        return 1;
    return grown > 64 * 1024 ? 1 : 0;
}
