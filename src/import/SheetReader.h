#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One cell of a sheet as the file holds it: the text, or a number in its plain form ("1250.5",
// "45292"). A number cell of a date style keeps the serial number and says so.
struct SheetCell {
    QString text;
    bool number = false;
    bool dateStyle = false;
};

// One non-empty row of a sheet, with its line in the file (from 1, as the spreadsheet numbers it).
struct SheetRow {
    int line = 0;
    QList<SheetCell> cells; // by column, from column A
};

// A sheet read whole: its non-empty rows in order. Merged cells carry the value of their top-left cell
// in every cell they cover, so a heading merged over several columns heads each of them.
struct Sheet {
    QString name;
    QList<SheetRow> rows;
    int columnCount = 0;
};

// The text encodings of a CSV file.
enum class CsvEncoding { Automatic, Utf8, Cp874 };

namespace SheetReader {

// The names of the worksheets of an .xlsx workbook, in the workbook's order; empty with *error when the
// file cannot be read as a workbook.
QStringList xlsxSheetNames(const QString& path, QString* error);
// One worksheet of an .xlsx workbook (the first by default); nullopt with *error (Thai) on failure.
std::optional<Sheet> readXlsx(const QString& path, int sheetIndex, QString* error);

// The names of the worksheets of an .xls workbook (Excel 97-2003, read by libfreexl), in its order; empty
// with *error when the file cannot be read as one.
QStringList xlsSheetNames(const QString& path, QString* error);
// One worksheet of an .xls workbook: texts in Unicode whatever code page the file was saved in, numbers
// in their plain form, date cells as their serial numbers with dateStyle; nullopt with *error (Thai).
// Merged cells are not carried over in this format: a merged heading heads only its first column.
std::optional<Sheet> readXls(const QString& path, int sheetIndex, QString* error);

// Whether a file is a workbook (.xlsx or .xls) rather than CSV text, by its name's ending.
bool isWorkbook(const QString& path);
// The worksheet names of a workbook of either kind.
QStringList sheetNames(const QString& path, QString* error);

// The encoding of CSV bytes: valid UTF-8 that holds Thai letters (or a UTF-8 byte-order mark) is UTF-8;
// anything else is read as CP874 (plain ASCII reads the same either way).
CsvEncoding detectEncoding(const QByteArray& bytes);
// The text of CSV bytes in an encoding (Automatic: detectEncoding).
QString decodeCsv(const QByteArray& bytes, CsvEncoding encoding);
// The rows of CSV text: fields separated by commas (or semicolons or tabs, when the first line has more
// of those), quoted with double quotes ("" inside for one), line breaks inside quotes kept.
Sheet parseCsv(const QString& text);
// A CSV file read and parsed; nullopt with *error (Thai) when it cannot be read.
std::optional<Sheet> readCsv(const QString& path, CsvEncoding encoding, QString* error, CsvEncoding* used = nullptr);

// Any sheet file by its name's ending: .xlsx through readXlsx, .xls through readXls, .csv and .txt
// through readCsv.
std::optional<Sheet> readFile(const QString& path, int sheetIndex, CsvEncoding encoding, QString* error);

// The column letters of a column (0 -> "A", 26 -> "AA").
QString columnLetters(int column);

} // namespace SheetReader
