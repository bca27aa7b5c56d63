/*
 * Copies the rows of a SELECT into an INSERT, with the caller's fill deciding for each row whether
 * a target value is a source column, a number or a text. copy() picks the path: on the file, rows
 * are read and written one by one through SQLite's own statements; on a server, the whole result
 * is read into memory and written in multi-row inserts. Both paths stop at the first failure with
 * the error text set. No transaction is begun here, so what happens to rows already written is up
 * to the caller.
 */
#include "data/RowCopy.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

namespace RowCopy {
namespace {

// Rows per INSERT on the server; on the file only the interval between progress calls.
constexpr int kBatch = 100;

// With 3 columns and 2 rows the head is followed by (?,?,?),(?,?,?), so the head must end where
// the value groups begin.
QString rowsSql(const QString& insertHead, int columns, int rows)
{
    QStringList marks(columns, QStringLiteral("?"));
    const QString group = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList groups(rows, group);
    return insertHead + groups.join(QLatin1Char(',')) + QLatin1Char(' ');
}

// One statement of the engine itself, finalized when it goes.
class EngineStatement {
public:
    EngineStatement(sqlite3* engine, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~EngineStatement() { sqlite3_finalize(m_stmt); }
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;
    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Reads whatever row the statement currently stands on, so one object serves the whole loop.
class FileRow final : public SourceRow {
public:
    explicit FileRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    double real(int column) const override { return sqlite3_column_double(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt;
};

// *done is counted up from the value the caller passes in, whereas copyOnServer() overwrites it.
bool copyOnFile(QSqlDatabase& db, const QString& select, const QString& insertHead, int columns, const Fill& fill,
                const Progress& progress, int* done, QString* error)
{
    sqlite3* engine = Connection::handleOf(db);
    if (!engine) {
        *error = QStringLiteral("no database handle");
        return false;
    }
    EngineStatement source(engine, select.toUtf8());
    EngineStatement insert(engine, rowsSql(insertHead, columns, 1).toUtf8());
    if (!source.isValid() || !insert.isValid()) {
        *error = Sql::engineFailure(db, "preparing a copy of rows");
        return false;
    }
    const FileRow row(source.get());
    // Reused for each row: an entry that fill leaves alone keeps the value of the row before.
    QList<Value> values(columns);
    // Holds the UTF-8 bytes of bound texts. SQLITE_STATIC means the engine does not copy them, so
    // they must stay unchanged until the insert has been stepped.
    QList<QByteArray> texts(columns);
    sqlite3_stmt* ins = insert.get();
    for (;;) {
        const int step = sqlite3_step(source.get());
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            *error = Sql::engineFailure(db, "reading the rows to copy");
            return false;
        }
        fill(row, values);
        for (int i = 0; i < columns; ++i) {
            const Value& v = values.at(i);
            switch (v.kind) {
            case Value::Kind::Source:
                // Passes the value on with its stored type, NULL and blobs included. Parameters
                // count from 1 and columns from 0, hence i + 1.
                sqlite3_bind_value(ins, i + 1, sqlite3_column_value(source.get(), v.column));
                break;
            case Value::Kind::Integer:
                sqlite3_bind_int64(ins, i + 1, v.integer);
                break;
            case Value::Kind::Real:
                sqlite3_bind_double(ins, i + 1, v.real);
                break;
            case Value::Kind::Text:
                texts[i] = v.text.toUtf8();
                sqlite3_bind_text(ins, i + 1, texts.at(i).constData(), int(texts.at(i).size()), SQLITE_STATIC);
                break;
            }
        }
        const int written = sqlite3_step(ins);
        // A statement must be reset before it can be bound again. This is done before the result
        // is checked, and the failure's message is still there for engineFailure().
        sqlite3_reset(ins);
        if (written != SQLITE_DONE) {
            *error = Sql::engineFailure(db, "writing a copied row");
            return false;
        }
        ++*done;
        // For 250 rows this reports 100 and 200; the final 50 show only in *done.
        if (progress && *done % kBatch == 0)
            progress(*done);
    }
    return true;
}

// Keeps a reference, so it must not outlive the row's list; here it lives just for the call to
// fill.
class ReadRow final : public SourceRow {
public:
    explicit ReadRow(const QVariantList& values) : m_values(values) {}
    double real(int column) const override { return m_values.at(column).toDouble(); }

private:
    const QVariantList& m_values;
};

bool copyOnServer(QSqlDatabase& db, const QString& select, const QString& insertHead, int columns, const Fill& fill,
                  const Progress& progress, int* done, QString* error)
{
    // All rows are collected and the reading query is destroyed before the first insert, so the
    // copy cannot meet its own new rows. Memory use grows with the result.
    QList<QVariantList> rows;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::exec(q, select, error, "reading the rows to copy"))
            return false;
        // The select's width may differ from columns, as fill can use source columns that are not
        // copied themselves.
        const int width = q.record().count();
        while (q.next()) {
            QVariantList r;
            r.reserve(width);
            for (int i = 0; i < width; ++i)
                r.append(q.value(i));
            rows.append(r);
        }
    }
    QSqlQuery full(db);
    // Prepared once and reused for each full batch; skipped when there are too few rows to fill
    // one.
    if (rows.size() >= kBatch && !full.prepare(rowsSql(insertHead, columns, kBatch))) {
        *error = full.lastError().text();
        return false;
    }
    QList<Value> values(columns);
    for (qsizetype i = 0; i < rows.size();) {
        const int n = int(std::min<qsizetype>(kBatch, rows.size() - i));
        QSqlQuery rest(db);
        // 250 rows go out as 100, 100 and 50: the first two through full, the last through rest,
        // prepared for exactly 50 groups.
        QSqlQuery& q = n == kBatch ? full : rest;
        if (n != kBatch && !q.prepare(rowsSql(insertHead, columns, n))) {
            *error = q.lastError().text();
            return false;
        }
        // Runs on across all rows of the batch, from 0: with 3 columns, the second row's first
        // value is bound at position 3.
        int k = 0;
        for (int r = 0; r < n; ++r) {
            const QVariantList& source = rows.at(i + r);
            fill(ReadRow(source), values);
            for (const Value& v : std::as_const(values)) {
                switch (v.kind) {
                case Value::Kind::Source:
                    q.bindValue(k++, source.at(v.column));
                    break;
                case Value::Kind::Integer:
                    q.bindValue(k++, v.integer);
                    break;
                case Value::Kind::Real:
                    q.bindValue(k++, v.real);
                    break;
                case Value::Kind::Text:
                    q.bindValue(k++, v.text);
                    break;
                }
            }
        }
        if (!Sql::exec(q, error, "writing copied rows"))
            return false;
        i += n;
        *done = int(i);
        // Called after each batch, the short last one included, so the final report equals the
        // number of rows.
        if (progress)
            progress(*done);
    }
    return true;
}

} // namespace

// An empty select succeeds with nothing written and no progress call.
bool copy(QSqlDatabase& db, const QString& select, const QString& insertHead, int columns, const Fill& fill,
          const Progress& progress, int* done, QString* error)
{
    return Engine::isServer(db) ? copyOnServer(db, select, insertHead, columns, fill, progress, done, error)
                                : copyOnFile(db, select, insertHead, columns, fill, progress, done, error);
}

} // namespace RowCopy
