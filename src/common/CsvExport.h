#pragma once

#include <QString>

#include <functional>

class Dialogs;
class QSqlQuery;
class QVariant;
struct sqlite3_stmt;

// Messages of ExportQueryCsv ("Save  " + path + " OK..." on success).
inline const QString kMsgCsvNoData = QStringLiteral("No Data...");
inline const QString kMsgCsvNotSaved = QStringLiteral(" File not save...");
QString csvSavedMessage(const QString& path);
// Shown after the saved message when some characters were written as "?".
QString csvReplacedMessage(qsizetype count);

struct CsvExportStats {
    qint64 rows = 0;        // data lines written
    qsizetype replaced = 0; // characters written as "?"
};

// The one quoting rule of every CSV file the program writes: a field is enclosed in the file's quote
// character and a quote character inside it is doubled, as standard CSV readers expect ('O''Brien' in the
// single-quoted query export, "สมชาย ""แดง""" in the double-quoted reports). A text without the quote
// character is written exactly as before. The QString form, and the CP874 bytes appended to `out`
// (false, with nothing appended, when the converter is missing).
QString csvQuoted(QStringView text, char16_t quote);
bool AppendCsvQuoted(QByteArray& out, QStringView text, char quote, qsizetype* replaced = nullptr);
// Doubles every `quote` byte of `out` from `from` on: the field's text just appended in CP874, where the
// ASCII quote byte stands only for the quote character.
void doubleCsvQuotes(QByteArray& out, qsizetype from, char quote);

// The text of one field in a CSV line: text as stored, numbers in general notation without grouping,
// dates as text dates, an empty (NULL) field as empty text.
QString csvFieldText(const QVariant& value);

// Moves an export's query to its first row: next() on a query not read yet, first() on a scrollable one,
// and a forward-only query that was read already runs again. False when there is no row, after showing
// kMsgCsvNoData (info), or when the query fails, after showing kMsgCsvNotSaved (error).
bool moveToFirstExportRow(QSqlQuery& query, Dialogs& dialogs);

// The SQLite statement behind a forward-only query of the QSQLITE driver that stands on its first row,
// for reading that row and the following ones straight from the engine (sqlite3_step), without QtSql's
// copy of every value; null when the rows have to be read through QtSql (another driver, a scrollable
// query's cache, a precision policy that turns reals into integers). After the statement was stepped to
// its end, markStatementRowsRead resets it and marks the query as read to its end.
sqlite3_stmt* sqliteStatementOf(const QSqlQuery& query);
void markStatementRowsRead(const QSqlQuery& query, sqlite3_stmt* statement);

// Writes the rows of an executed query to `path` in CP874, each line ended by CR LF: first the field
// names, then one line per row, every field in single quotes, separated by commas; a single quote inside a text is
// doubled (csvQuoted), a comma written as it is and a CR or LF as a blank. Rows are streamed: run the query
// forward-only for a large result (a scrollable query caches its rows). The file is replaced whole or not at all.
// Messages: kMsgCsvNoData (info; no file) when there are no rows, csvSavedMessage (info) on success, then
// csvReplacedMessage (info) when characters were replaced; kMsgCsvNotSaved (error) when the file cannot be written or
// the query fails on the way. The query is moved to its first row (a forward-only query that was already read is run
// again) and left after its last. `progress` is called with the number of rows written every few thousand rows. A
// forward-only SQLite query is read from the engine's statement (the same bytes as through QtSql). True when the file
// was written.
bool ExportQueryCsv(QSqlQuery& query, const QString& path, Dialogs& dialogs, CsvExportStats* stats = nullptr,
                    const std::function<void(qint64)>& progress = {});
