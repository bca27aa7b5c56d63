#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where the fields of a bank's bill-payment report stand: fixed-width text, one record a line, a header,
// the details and a trailer told apart by a record-type field. Positions count characters from 1, after
// the line is read in its encoding. The built-in layout is the common 256-character biller report; an
// office adds its own bank's as an INI file in the data folder's bank/ folder.
struct BankField final {
    int start = 0; // 1-based; 0: the layout has no such field
    int length = 0;
    bool isSet() const { return start > 0 && length > 0; }
    QString cut(const QString& line) const; // trimmed
};

struct BankLayout final {
    QString name;
    int recordLength = 256; // a longer line is refused; 0: any length
    BankField recordType{1, 1};
    QString headerCode = QStringLiteral("H");
    QString detailCode = QStringLiteral("D");
    QString trailerCode = QStringLiteral("T");
    QString dateFormat = QStringLiteral("ddMMyyyy"); // a year above 2400 is read as Buddhist era
    QString timeFormat = QStringLiteral("HHmmss");

    BankField headerAccount; // header: the company account the report is for
    BankField headerDate;

    BankField account; // details
    BankField date;
    BankField time;
    BankField ref1;
    BankField ref2;
    BankField payer;
    BankField amount; // satang, digits only
    BankField txn;    // the bank's transaction number
    BankField branch;
    BankField channel;

    BankField trailerCount;  // trailer: number of details
    BankField trailerAmount; // their sum in satang

    // The common 256-character biller report (see README).
    static BankLayout standard();
    // Reads an INI layout; nullopt with a Thai message naming the file and the key.
    static std::optional<BankLayout> fromFile(const QString& path, QString* error);
};

namespace BankLayouts {

QString folder(const QString& appPath); // appPath + "bank/"
// The built-in layout first, then every bank/*.ini in name order; a file that cannot be read is left
// out and its message added to *errors.
QList<BankLayout> available(const QString& appPath, QStringList* errors);

} // namespace BankLayouts
