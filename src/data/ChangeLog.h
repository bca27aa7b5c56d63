#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The record of every change to money: one appended row of change_log per insert, change or delete of
// a document header or line, a debtor month or a billing note, written inside the change's own
// transaction (a rollback takes it away with the change). It holds who (the login name in force), the
// workstation (its host name), the row's key and its columns before and after as compact JSON. The
// program offers no way to change or delete an entry. A file not yet upgraded has no such table: the
// change then goes on without its entry (a warning is logged once).
namespace ChangeLog {

// A row's key: its key columns and their values (a line's auto, a header's inv_no, a debtor row's
// house_no and period).
using Key = QList<QPair<QString, QVariant>>;
// The key as the record shows it: the values joined by '|'.
QString keyText(const Key& key);

// The row of table of that key, as a map of its columns; nullopt when there is none (or it cannot be
// read: *error is then set).
std::optional<QVariantMap> row(QSqlDatabase& db, const QString& table, const Key& key, QString* error);

// The columns as the record stores them: compact JSON, the keys in order, exactly as QJsonDocument
// writes them (texts, whole numbers and finite numbers are written here directly, anything else through
// QJsonDocument).
QString columnsJson(const QVariantMap& columns);

// Appends the entry of one change: an insert when before is empty, a delete when after is (each with the
// whole row), else a change, which holds before and after only the columns that differ, the key columns
// keep and the document's number inv_no (nothing is written when the two are the same). False with
// *error when the entry could not be written: the caller rolls the change back.
bool record(QSqlDatabase& db, const QString& table, const QString& rowKey, const std::optional<QVariantMap>& before,
            const std::optional<QVariantMap>& after, QString* error, const QStringList& keep = {});

// Reads the row of key after its change and appends the change's entry (before as read ahead of it),
// as row() and record() do; false with *error when either failed. On the server the row is not fetched:
// one INSERT ... SELECT writes it from the table, skipped when it is the same as before.
bool recordAfter(QSqlDatabase& db, const QString& table, const Key& key, const std::optional<QVariantMap>& before,
                 QString* error);

// Whether the rows that where selects are recorded as just inserted (their columns after) or as about to
// be deleted (their columns before).
enum class Rows { Inserted, Deleting };

// Appends one entry per row of table that where (a condition on its columns, with named values bound
// from binds) selects, keyed by keyColumns, in one statement run by the engine: an estate-wide year of
// debtor rows costs one statement and no row travels to the workstation. False with *error when the
// entries could not be written: the caller rolls the change back.
bool recordRows(QSqlDatabase& db, const QString& table, const QStringList& keyColumns, const QString& where,
                const QVariantMap& binds, Rows rows, QString* error);

// Reads the row, runs write (which changes it), reads it again and records the change; false with *error
// when any of it failed. write returns false with *error set.
template <typename Write>
bool around(QSqlDatabase& db, const QString& table, const Key& key, QString* error, Write write)
{
    QString readError;
    const std::optional<QVariantMap> before = row(db, table, key, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    if (!write())
        return false;
    return recordAfter(db, table, key, before, error);
}

} // namespace ChangeLog
