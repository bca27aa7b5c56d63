#pragma once

#include <QString>

#include <functional>

class Dialogs;
class QSqlQuery;
class QVariant;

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

// The text of one field in a CSV line: text as stored, numbers in general notation without grouping,
// dates as text dates, an empty (NULL) field as empty text.
QString csvFieldText(const QVariant& value);

// Moves an export's query to its first row: next() on a query not read yet, first() on a scrollable one,
// and a forward-only query that was read already runs again. False when there is no row, after showing
// kMsgCsvNoData (info), or when the query fails, after showing kMsgCsvNotSaved (error).
bool moveToFirstExportRow(QSqlQuery& query, Dialogs& dialogs);

// Writes the rows of an executed query to `path` in CP874, each line ended by CR LF: first the field
// names, then one line per row, every field in single quotes, separated by commas; a quote or comma inside a text is
// written as it is and a CR or LF as a blank. Rows are streamed: run the query forward-only for a large result (a
// scrollable query caches its rows). The file is replaced whole or not at all. Messages: kMsgCsvNoData (info; no file)
// when there are no rows, csvSavedMessage (info) on success, then csvReplacedMessage (info) when characters were
// replaced; kMsgCsvNotSaved (error) when the file cannot be written or the query fails on the way.
// The query is moved to its first row (a forward-only query that was already read is run again) and left
// after its last. `progress` is called with the number of rows written every few thousand rows.
// A forward-only SQLite query is read from the engine's statement (the same bytes as through QtSql).
// True when the file was written.
bool ExportQueryCsv(QSqlQuery& query, const QString& path, Dialogs& dialogs, CsvExportStats* stats = nullptr,
                    const std::function<void(qint64)>& progress = {});
