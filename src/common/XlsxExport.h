#pragma once

#include "common/CsvExport.h"

#include <QHash>
#include <QString>

#include <functional>

class Dialogs;
class QSqlQuery;
class QVariant;

// The screen's number mask of a column ("###,###,##0.00"), by field name, for an Excel export. Numbers of
// a column without one are written in Excel's general format.
using XlsxNumberMasks = QHash<QString, QString>;

// The text a column's cell shows, made from the stored value, by field name (a stored time written as the
// screen shows it). The cell is that text; an empty text leaves the cell empty.
using XlsxTextFormats = QHash<QString, std::function<QString(const QVariant&)>>;

// The heading of a column by field name: the caption the screen's grid shows over it. A column without
// one is headed by its field name.
using XlsxHeadings = QHash<QString, QString>;

// The Excel number format that shows numbers as a mask does: "###,###,##0.00" -> "#,##0.00",
// "#######0.00" -> "0.00", "###,###,##0" -> "#,##0".
QString xlsxNumberFormat(const QString& mask);

// Writes the rows of an executed query as an Excel workbook (.xlsx) of one sheet, beside the CSV of the
// same rows: one header row of the columns' headings (bold, kept in view), then one row per query row. Numbers
// are numbers (with the column's mask from `masks`), texts are texts as stored (Thai intact, a house
// number "0012" stays text), dates and times the Buddhist-era texts the CSV has, an empty (NULL) field an
// empty cell. Column widths are fitted to the longest text of each column. Rows are streamed (constant
// memory): run the query forward-only. The file is replaced whole or not at all.
// Messages as ExportQueryCsv: kMsgCsvNoData (info; no file) when there are no rows, csvSavedMessage
// (info) on success, kMsgCsvNotSaved (error) when the file cannot be written, the query fails on the
// way or the rows do not fit one sheet. `progress` as ExportQueryCsv. The columns named in `texts` are
// written as the text their formatter makes. True when the file was written.
bool ExportQueryXlsx(QSqlQuery& query, const QString& path, Dialogs& dialogs, const XlsxNumberMasks& masks = {},
                     CsvExportStats* stats = nullptr, const std::function<void(qint64)>& progress = {},
                     const XlsxTextFormats& texts = {}, const XlsxHeadings& headings = {});
