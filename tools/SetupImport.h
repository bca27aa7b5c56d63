#pragma once

#include "import/ImportFields.h"
#include "import/SheetReader.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

#include <optional>

// Reads a register file into a data folder's database from the command line, with the import screen's
// checks and writing and the mapping it remembers or guesses.
namespace SetupImport {

struct Options {
    QString file;
    QString sheet;                                 // a workbook's sheet by name; empty for the first
    CsvEncoding encoding = CsvEncoding::Automatic; // of a CSV file
    std::optional<ImportKind> kind;                // empty: the sheet's name decides, else houses
    bool update = false;                           // write the file's values over stored rows that differ
    bool skipRefused = false;                      // import the rows that passed even when some were refused
    QDate today;                                   // decides the past months of the opening arrears
};

// A file read and its header found, ready to check; nullopt with *error (Thai) when it cannot be read.
struct Prepared {
    Sheet sheet;
    ImportKind kind = ImportKind::Houses;
    ImportFields::Header header;
    ImportFields::Mapping mapping;
};
std::optional<Prepared> prepare(const Options& options, QString* error);

// Whether a working database may take the file's rows: only while the kind's register holds none of the
// office's own rows (staff: none but the accounts' own); false with *error (Thai) otherwise.
bool allowedOn(QSqlDatabase& db, ImportKind kind, QString* error);

// Checks the rows and writes what passed in one transaction. Every refused row goes to err (line,
// column, heading, value, reason); with any refused and no skipRefused nothing is written and the answer
// is false. The counts go to out.
bool run(QSqlDatabase& db, const Prepared& prepared, const Options& options, QTextStream& out, QTextStream& err,
         QString* error);

} // namespace SetupImport
