#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Reading the record of changes to money (change_log, written only by data/ChangeLog): a document's
// history and the entries of a period, with the Thai captions the screens, the printout and the CSV
// file show. Nothing here writes to the record.
namespace ChangeRecord {

struct Entry {
    qint64 id = 0;
    QString at; // ISO date and time, local
    QString user;
    QString workstation;
    QString table;
    QString key;
    QString action; // "I", "U" or "D"
    QVariantMap before;
    QVariantMap after;
};

// The period report's choices: a date range (both days included), and optionally one table, one login
// name, one document number (its header and lines).
struct Filter {
    QDate from;
    QDate to;
    QString table;
    QString user;
    QString documentNo;
};

// Whether the file has the record at all; when not, what the user is told.
bool ready(QSqlDatabase& db);
QString notUpgradedMessage();
// What the screens say when the record cannot be read.
QString readFailedMessage();

// The entries of a document's header and of its lines (deleted lines too), oldest first.
std::optional<QList<Entry>> ofDocument(QSqlDatabase& db, const QString& headerTable, const QString& lineTable,
                                       const QString& invNo, QString* error);
// The entries of a period, oldest first.
std::optional<QList<Entry>> ofPeriod(QSqlDatabase& db, const Filter& filter, QString* error);

// The tables the record holds, with their Thai names, for the table filter.
QList<QPair<QString, QString>> tables();
QString tableCaption(const QString& table);
QString columnCaption(const QString& column);
QString actionCaption(const QString& action);
// What changed: "caption: before → after" for each column that differs, separated by "; " (an insert
// shows what it wrote, a delete what it took away).
QString changeText(const Entry& entry);

// The grid, the printout and the CSV file: one line per entry, in these columns.
QStringList headings();
QStringList cells(const Entry& entry);
// The CSV file: the headings, then a line per entry, fields in double quotes, CR LF, in CP874; false
// when a text cannot be converted at all.
std::optional<QByteArray> csv(const QList<Entry>& entries, qsizetype* replaced);

} // namespace ChangeRecord
