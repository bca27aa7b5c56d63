/*
 * Takes the benchmark's measurements and prints them, and wraps SQLite's C API for the floor side.
 * Stmt prepares in its constructor, is bound, stepped and reset by the caller, and finalises in
 * its destructor; a failed prepare or step ends the process with exit code 3, so callers check no
 * result codes. alternate runs the two sides in turn and hands back their medians.
 */
#include "Measure.h"

#include <QFile>

#include <cstdlib>

namespace Measure {

qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   81234 kB" loses its six-character label, is trimmed and split at
    // the blank, which leaves 81234.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Picks unit and decimals by size: 12500 prints as 12.50 s, 250 as 250 ms, 2.5 as 2.50 ms and
// 0.042 as 42.0 µs.
QString ms(double v)
{
    if (v >= 10000)
        return QStringLiteral("%1 s").arg(v / 1000, 0, 'f', 2);
    if (v >= 100)
        return QStringLiteral("%1 ms").arg(v, 0, 'f', 0);
    if (v >= 1)
        return QStringLiteral("%1 ms").arg(v, 0, 'f', 2);
    return QStringLiteral("%1 µs").arg(v * 1000, 0, 'f', 1);
}

void row(const QString& id, const QString& work, const QString& program, const QString& floor, double ratio,
         const QString& goal, bool met, const QString& note)
{
    // A ratio of 0 stands for no floor to compare with and prints as a dash.
    const QString r = ratio > 0 ? QStringLiteral("%1×").arg(ratio, 0, 'f', 2) : QStringLiteral("–");
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(id), qPrintable(work), qPrintable(program),
                qPrintable(floor), qPrintable(r), qPrintable(goal), met ? "met" : "MISSED", qPrintable(note));
    std::fflush(stdout);
}

Stmt::Stmt(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n  %s\n", sqlite3_errmsg(db), sql);
        std::exit(3);
    }
}

Stmt::~Stmt()
{
    sqlite3_finalize(m_stmt);
}

Stmt& Stmt::text(int i, const QByteArray& v)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass temporaries.
    sqlite3_bind_text(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Stmt& Stmt::real(int i, double v)
{
    sqlite3_bind_double(m_stmt, i, v);
    return *this;
}

Stmt& Stmt::integer(int i, qint64 v)
{
    sqlite3_bind_int64(m_stmt, i, v);
    return *this;
}

Stmt& Stmt::null(int i)
{
    sqlite3_bind_null(m_stmt, i);
    return *this;
}

bool Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Busy and constraint errors end up here too, so a false result means the statement ran to its
    // end.
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "step failed: %s\n  %s\n", sqlite3_errmsg(m_db), sqlite3_sql(m_stmt));
        std::exit(3);
    }
    return false;
}

void Stmt::reset()
{
    // Bindings survive a reset; only a new bind replaces them.
    sqlite3_reset(m_stmt);
}

const char* Stmt::columnText(int i) const
{
    // Null for an SQL NULL; the pointer lasts only until the next step, reset or finalise, so
    // callers copy what they keep.
    return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
}

double Stmt::columnReal(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

qint64 Stmt::columnInt(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

bool exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

QStringList plan(sqlite3* db, const QString& sql, const QStringList& growing, int* scans)
{
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {QStringLiteral("(cannot explain: %1)").arg(QString::fromUtf8(sqlite3_errmsg(db)))};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN holds the readable step, such as "SCAN in_out"; a scan
        // that names an index is not counted.
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        bool scan = false;
        for (const QString& t : growing)
            scan = scan || (detail.startsWith(QStringLiteral("SCAN ") + t) &&
                            !detail.contains(QStringLiteral("USING")) && !detail.contains(QStringLiteral("INDEX")));
        if (scan && scans)
            ++*scans;
        out << detail + (scan ? QStringLiteral("   <-- full scan") : QString());
    }
    sqlite3_finalize(stmt);
    return out;
}

Pair alternate(int runs, const std::function<double()>& program, const std::function<double()>& floor,
               const std::function<void()>& reset)
{
    std::vector<double> p, f;
    for (int i = 0; i < runs; ++i) {
        // Which side goes first alternates too, so that neither always meets a warm or a cold cache.
        for (int side = 0; side < 2; ++side) {
            // Run 0 goes program then floor, run 1 floor then program.
            const bool programNow = (side == 0) == (i % 2 == 0);
            if (reset)
                reset();
            (programNow ? p : f).push_back(programNow ? program() : floor());
        }
    }
    return {median(p), median(f)};
}

} // namespace Measure
