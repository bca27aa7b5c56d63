#pragma once
// Timing, memory and bare-SQLite helpers shared by the rows of the benchmark suite.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Measure {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Peak resident memory of this process in KiB (Linux); 0 where unknown.
qint64 peakKiB();

// One row of the results table, printed as a tab-separated line that scripts/bench collects:
// ROW, id, work, program figure, floor figure, ratio, goal, verdict, note.
void row(const QString& id, const QString& work, const QString& program, const QString& floor, double ratio,
         const QString& goal, bool met, const QString& note = {});
QString ms(double v);

// A statement of the bare floor: prepared once, bound by position.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& text(int i, const QByteArray& v);
    Stmt& real(int i, double v);
    Stmt& integer(int i, qint64 v);
    Stmt& null(int i);
    // Steps to the end (a write) or to the first row; true when it produced a row.
    bool step();
    bool next() { return step(); }
    void reset();
    const char* columnText(int i) const;
    double columnReal(int i) const;
    qint64 columnInt(int i) const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql);
// The query plan as lines; *scans counts SCAN steps over the tables named in `growing`.
QStringList plan(sqlite3* db, const QString& sql, const QStringList& growing, int* scans);

// Runs program and floor alternately `runs` times, after `reset` each time, and returns the medians.
struct Pair {
    double program = 0;
    double floor = 0;
    double ratio() const { return floor > 0 ? program / floor : 0; }
};
Pair alternate(int runs, const std::function<double()>& program, const std::function<double()>& floor,
               const std::function<void()>& reset = {});

} // namespace Measure
