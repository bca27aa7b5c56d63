#pragma once

#include "import/ImportFields.h"
#include "import/SheetReader.h"
#include "registry/RegistryStore.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// What an import does with a row whose key the database holds already with other values.
enum class ExistingRows {
    Keep,   // leave the stored row and list the file's row among the refused
    Update, // write the file's values over the mapped columns of the stored row
};

// A row that the checks refused, with where the clerk finds it in the spreadsheet and why.
struct Refusal {
    int line = 0;    // the spreadsheet's row number
    int column = -1; // the file column (from 0), -1 for the row as a whole
    QString heading; // that column's heading
    QString value;   // the cell's text
    QString reason;  // in Thai
};

// What the import will do with one record.
enum class RecordAction { Insert, Update, Unchanged };

// One checked row as it will be stored: the registry's field values by column.
struct ImportRecord {
    int line = 0;
    QString key;
    FieldValues values;
    RecordAction action = RecordAction::Insert;
};

// One vehicle of a house as it will be stored. An empty card number is issued at writing, as the
// registry issues it: the highest card number plus one, six digits.
struct ImportVehicle {
    int line = 0;
    QString cardNo;
    QString oldCardNo;  // the stored card of an update
    FieldValues values; // car_no, car_type, house_no, brand, model, color, status
    QDate dateEnd;      // the fee cover; null when the file gives none (an update then keeps the stored one)
    RecordAction action = RecordAction::Insert;
};

// One row of the debtor table `pay`: a house's year as the import writes it.
struct ImportArrears {
    int line = 0;
    QString houseNo;
    QString period; // Buddhist-era year
    double land = 0;
    double perUnit = 0;
    std::array<double, 12> price{}; // negative: owed, positive: paid, 0: nothing owed
    std::array<int, 12> paid{};
    RecordAction action = RecordAction::Insert;
};

// Everything a checked file would write, and the rows refused.
struct ImportPlan {
    ImportKind kind = ImportKind::Houses;
    int rowsRead = 0; // data rows of the file
    QList<Refusal> refusals;
    QList<int> refusedLines; // each refused row once, in file order
    QList<ImportRecord> records;
    QList<ImportVehicle> vehicles;
    QList<ImportArrears> arrears;

    int count(RecordAction action) const;
    // The Thai summary the clerk reads before accepting.
    QString summary() const;
};

// Called between batches of work with the rows done and the total; false stops the work.
using ImportProgress = std::function<bool(int done, int total)>;

// Reads a register file into the database: the checks first, with the registry's own rules and the
// database's rows, then the writing of what passed, in one transaction, all or nothing.
class RegisterImport final {
public:
    explicit RegisterImport(QSqlDatabase& db);

    // The checked plan of a sheet under a mapping; nullopt with *error when the database cannot be read.
    // today decides which months of the current year are past (the opening arrears).
    std::optional<ImportPlan> check(const Sheet& sheet, const ImportFields::Header& header, ImportKind kind,
                                    const ImportFields::Mapping& mapping, ExistingRows existing, const QDate& today,
                                    QString* error, const ImportProgress& progress = {});

    // Writes the plan's inserts and updates in one transaction; false with *error (Thai) when anything
    // failed or the progress said stop, and then nothing is written.
    bool write(const ImportPlan& plan, QString* error, const ImportProgress& progress = {});

    // The registry table a kind's rows go to.
    static RegistryTable registryTable(ImportKind kind);

    // The engine's text of the last failure, for the log.
    const QString& lastError() const { return m_error; }

    // The first rows of the sheet as they will be stored, one text per mapped field in the order of
    // ImportFields::fields(kind) (empty for a field without a column); a value that cannot be read shows
    // as the file has it.
    static QList<QStringList> preview(const Sheet& sheet, const ImportFields::Header& header, ImportKind kind,
                                      const ImportFields::Mapping& mapping, int rows);

    // Writes the refused rows as CSV in CP874 (line, column, heading, value, reason), replacing the file
    // whole; false with *error.
    static bool exportRefusals(const QList<Refusal>& refusals, const QString& path, QString* error);

private:
    QSqlDatabase& m_db;
    QString m_error;
};
