#pragma once

#include "import/SheetReader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a register file holds: one kind per file or sheet.
enum class ImportKind { Houses, Staff, Suppliers };

// How a field's text is read and checked.
enum class FieldType {
    Text,   // as written, up to the field's limit
    Number, // a number (grouping commas allowed)
    Date,   // a date: Excel serial number, dd/mm/yyyy in the Buddhist or Christian era, or Thai month names
    Plate,  // a registration plate
    Card,   // a gate card number (duplicates regardless of letter case)
    Credit, // a credit-term code
    Year,   // a year, Buddhist or Christian era
    Months, // a list of months: "1,2,3", "1-3", "ม.ค., ก.พ."
};

// One field of the program a file column can fill.
struct ImportField {
    QString id;      // the column it fills (house fields by their customer column)
    QString caption; // as the screen names it
    FieldType type = FieldType::Text;
    int limit = 0;         // the entry limit of a text (0: none)
    bool required = false; // a row without it is refused
    QStringList headings;  // file headings that name it, Thai and English, in normalised form
};

namespace ImportFields {

// The kinds in the order the import screen offers them, and their Thai names.
QList<ImportKind> kinds();
QString kindName(ImportKind kind);
// Stable name of a kind for remembered mappings ("houses", "staff", "suppliers").
QString kindKey(ImportKind kind);

// The kind a sheet's name speaks of ("พนักงาน", "staff", "ผู้ขาย", "supplier"); nullopt when it names none.
std::optional<ImportKind> kindOfSheet(const QString& name);
// The kind of a stable name (kindKey); nullopt for any other text.
std::optional<ImportKind> kindOfKey(const QString& key);

// The fields of a kind, in the order the mapping shows them.
const QList<ImportField>& fields(ImportKind kind);
const ImportField* field(ImportKind kind, const QString& id);

// A heading reduced for comparison: lower case, without blanks, dots, brackets and dashes
// ("พื้นที่ (ตร.ว.)" -> "พื้นที่ตรว", "House No." -> "houseno").
QString normalise(const QString& heading);

// Field id -> file column (from 0); a field without a column is left out.
using Mapping = QHash<QString, int>;

// The header of a sheet: which of its rows holds the headings, and each column's heading (the texts of
// that row, with the row above it where it differs, as merged group headings do).
struct Header {
    int row = -1; // index in Sheet::rows; -1 when the sheet has no rows
    QStringList headings;
};
// The header row: the row among the first ten whose cells name the most fields of the kind.
Header findHeader(const Sheet& sheet, ImportKind kind);

// The columns guessed for the fields from the headings: a heading remembered from an earlier file
// first, then the field's own headings (an exact heading before one that only contains it).
Mapping guessMapping(const Header& header, ImportKind kind);

// Remembers the heading of every mapped column for the next file of the kind (in the user's settings).
void rememberMapping(const Header& header, ImportKind kind, const Mapping& mapping);

} // namespace ImportFields
