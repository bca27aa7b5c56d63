#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Many rows of one insert, one for each row a select reads, written fast on either engine: on the file
// through the engine's own statements bound by position (through QtSql, binding cost about as much as
// the inserts themselves); on the server a hundred rows to a statement, one round trip for a hundred.
// Runs inside the caller's transaction.
namespace RowCopy {

// One value of a written row: a column of the source row as it was read (a NULL stays NULL), or a
// number or text of the caller's.
struct Value {
    enum class Kind { Source, Integer, Real, Text };
    Kind kind = Kind::Integer;
    int column = 0;
    qint64 integer = 0;
    double real = 0;
    QString text;

    static Value source(int sourceColumn) { return {Kind::Source, sourceColumn, 0, 0, {}}; }
    static Value of(qint64 v) { return {Kind::Integer, 0, v, 0, {}}; }
    static Value of(double v) { return {Kind::Real, 0, 0, v, {}}; }
    static Value of(const QString& v) { return {Kind::Text, 0, 0, 0, v}; }
};

// What the caller reads of the source row to compute its values.
class SourceRow {
public:
    virtual ~SourceRow() = default;
    virtual double real(int column) const = 0;
};

// Fills values (already sized to the insert's columns) for one source row.
using Fill = std::function<void(const SourceRow& row, QList<Value>& values)>;
using Progress = std::function<void(int done)>;

// For every row of select (read to its end first on the server), one row of insertHead
// (" insert into t (c1, ..., cn) values "), with the columns values fill gives. *done counts the rows
// written; progress is called every hundred rows. False with the engine's text in *error.
bool copy(QSqlDatabase& db, const QString& select, const QString& insertHead, int columns, const Fill& fill,
          const Progress& progress, int* done, QString* error);

} // namespace RowCopy
