#pragma once

#include "printing/OfficeIdentity.h"
#include "printing/Report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// What the resident gate card prints.
struct CustCardData final {
    OfficeIdentity office; // from the settings row
    QString cardNo;        // vehicle.card_no
    QString houseNo;       // vehicle.house_no
    QString lane;          // customer.cust_add1 of that house ("ซอย")
    QString carNo;         // vehicle.car_no
    QString slogan;        // optional line; empty prints nothing
};

// The resident gate card of one vehicle (the residents registry's "พิมพ์"): front with the office,
// the card number in large type and as Code 128; back with house, lane, plate, the issue and expiry
// lines filled by hand, the signature lines and the note. Both faces side by side on an A4 page.
class TPrnCustCard final {
public:
    explicit TPrnCustCard(CustCardData data);

    // The slogan file in the data folder: its first line, trimmed; empty when the file is missing.
    static QString sloganFileName() { return QStringLiteral("card_slogan.txt"); }
    static QString loadSlogan(const QString& appPath);
    // Office from the settings row, the vehicle with this card number and its house's lane; the slogan
    // from the data folder. nullopt with a Thai message when the vehicle is not found.
    static std::optional<CustCardData> load(QSqlDatabase& db, const QString& appPath, const QString& cardNo,
                                            QString* error);

    // A card number that Code 128 cannot hold (Thai) gives nullptr and a Thai message.
    std::shared_ptr<Report> layOut(QString* error) const;

private:
    CustCardData m_data;
};
