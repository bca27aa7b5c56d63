/*
 * Keeps prepared statements for reuse in one process-wide store, keyed by connection name and then
 * by SQL text. Prepared hands out QSqlQuery objects and marks each as taken while a handle lives;
 * FileStatement does the same job with SQLite's own statements. Their destructors end the read but
 * leave the statement compiled, so the next handle skips preparing. One mutex guards the maps,
 * while the statements run outside it. forgetStatements() has to run for a connection while it is
 * still open, since the kept statements depend on it.
 */
#include "data/Prepared.h"

#include "data/Connection.h"
#include "data/Log.h"
#include "data/Sql.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <memory>
#include <unordered_map>

namespace Sql {

// Owned jointly by the store and the handle using it, so dropping the store's entry does not
// destroy a query in use. The flag is read and written under the store's mutex.
struct KeptStatement {
    QSqlQuery query;
    bool inUse = false;
};
using Kept = KeptStatement;

namespace {

// The engine's own statements kept for one connection, finalized with it.
struct FileStatements {
    std::unordered_map<QString, sqlite3_stmt*> bySql;
    ~FileStatements()
    {
        // SQLite statements have to be finalized before their connection can close fully.
        for (const auto& [sql, stmt] : bySql)
            sqlite3_finalize(stmt);
    }
};

// Per connection name, per statement text. The map is shared between threads; each connection, and so
// each of its statements, is used by the thread that opened it only.
struct Store {
    QMutex mutex;
    std::unordered_map<QString, std::unordered_map<QString, std::shared_ptr<Kept>>> byConnection;
    std::unordered_map<QString, std::unique_ptr<FileStatements>> fileByConnection;
};

Store& store()
{
    static Store s;
    return s;
}

// Connections made by Connection, the only ones that tell when they close.
bool keepsStatements(const QSqlDatabase& db)
{
    return db.connectionName().startsWith(QLatin1String("korvane-"));
}

} // namespace

Prepared::Prepared(QSqlDatabase& db, const QString& sql)
{
    // A server connection lost since its last use is reopened before preparing: nothing has run yet.
    if (!prepareOn(db, sql) && reopenIfLost(db, m_query->lastError()))
        prepareOn(db, sql);
}

// Leaves m_query pointing at a usable object on success and on failure alike, because the
// constructor reads its lastError() and the destructor calls finish() on it.
bool Prepared::prepareOn(QSqlDatabase& db, const QString& sql)
{
    m_kept.reset();
    if (keepsStatements(db) && db.isOpen()) {
        std::shared_ptr<Kept> kept;
        bool fresh = false;
        {
            QMutexLocker lock(&store().mutex);
            // Indexing creates an empty slot for a text not seen before, which the next test
            // recognizes as new. A slot whose query is taken leaves kept empty, and control falls
            // through to m_own.
            std::shared_ptr<Kept>& slot = store().byConnection[db.connectionName()][sql];
            if (!slot) {
                slot = std::make_shared<Kept>();
                slot->query = QSqlQuery(db);
                fresh = true;
            }
            if (!slot->inUse) {
                kept = slot;
                // Claimed before the lock is released; preparing comes after it, so a slow prepare
                // does not hold up other threads.
                kept->inUse = true;
            }
        }
        if (kept && (!fresh || kept->query.prepare(sql))) {
            m_kept = std::move(kept);
            m_query = &m_kept->query;
            m_valid = true;
            return true;
        }
        // kept still holds the query during the erase, so it is destroyed after the mutex is
        // released. The text is then prepared again on m_own, whose lastError() outlives this
        // call.
        if (kept) { // a statement that does not prepare is not kept
            QMutexLocker lock(&store().mutex);
            store().byConnection[db.connectionName()].erase(sql);
        }
    }
    m_own = QSqlQuery(db);
    m_valid = m_own.prepare(sql);
    m_query = &m_own;
    return m_valid;
}

Prepared::~Prepared()
{
    // finish() comes before the flag is cleared, so the next handle receives an idle query. Values
    // bound earlier survive finish(), so each use has to bind its placeholders again.
    m_query->finish();
    if (m_kept) {
        QMutexLocker lock(&store().mutex);
        m_kept->inUse = false;
    }
}

FileStatement::FileStatement(QSqlDatabase& db, const QString& sql)
{
    sqlite3* h = Connection::handleOf(db);
    if (!h)
        return;
    if (keepsStatements(db)) {
        QMutexLocker lock(&store().mutex);
        std::unique_ptr<FileStatements>& kept = store().fileByConnection[db.connectionName()];
        if (!kept)
            kept = std::make_unique<FileStatements>();
        // The reference points into the map itself, so the prepare below stores its result
        // directly in the kept entry.
        sqlite3_stmt*& slot = kept->bySql[sql];
        if (slot) {
            m_stmt = slot;
            return;
        }
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &slot, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(slot);
            kept->bySql.erase(sql);
            return;
        }
        m_stmt = slot;
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    m_own = true;
}

FileStatement::~FileStatement()
{
    if (!m_stmt)
        return;
    if (m_own) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // Reset ends the read but leaves the bound values in place; clearing them makes a parameter
    // that the next use leaves unbound read as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// SQLite's message describes the latest call on the connection, so this belongs directly after the
// failed call.
QString engineFailure(const QSqlDatabase& db, const char* purpose)
{
    sqlite3* h = Connection::handleOf(db);
    const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("no database handle");
    qCWarning(lcDb).noquote() << purpose << "failed:" << text;
    return text;
}

// The statement must stand on a row, and column counts from 0. The type is chosen by the stored
// value, not the declared column type, so one column can give different types from row to row.
QVariant fileValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    case SQLITE_NULL:
        // A null QString variant: isNull() holds, yet the type is still text.
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                                sqlite3_column_bytes16(stmt, column) / int(sizeof(QChar))));
    }
}

// Parameters count from 1, unlike the columns of fileValue(). Types outside the listed cases are
// bound as their toString() text. The result is SQLite's own code, SQLITE_OK on success.
int bindFile(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // A null text too, as QtSql's driver binds it.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return sqlite3_bind_null(stmt, index);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    default: {
        const QString text = value.toString();
        // The length is in bytes, so 5 characters give 10. SQLITE_TRANSIENT makes the engine copy
        // the text, which is gone when this block ends.
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * qsizetype(sizeof(QChar))),
                                   SQLITE_TRANSIENT);
    }
    }
}

void forgetStatements(const QString& connectionName)
{
    // Declared outside the locked block so that their destructors, which finalize statements, run
    // after the mutex is released, on the early return too.
    std::unordered_map<QString, std::shared_ptr<Kept>> gone;
    std::unique_ptr<FileStatements> goneFile;
    {
        QMutexLocker lock(&store().mutex);
        if (auto f = store().fileByConnection.find(connectionName); f != store().fileByConnection.end()) {
            goneFile = std::move(f->second);
            store().fileByConnection.erase(f);
        }
        auto it = store().byConnection.find(connectionName);
        if (it == store().byConnection.end())
            return;
        gone = std::move(it->second);
        store().byConnection.erase(it);
    }
    // The queries go outside the lock, while their connection is still there; one in use goes when its
    // handle does.
}

} // namespace Sql
