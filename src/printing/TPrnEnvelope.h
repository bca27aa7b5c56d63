#pragma once

#include "printing/Report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// A name and postal address: the office as sender, a staff member or supplier as recipient.
struct EnvelopeAddress final {
    QString name;
    QString add1;
    QString add2;
    QString add4; // province
    QString zip;
};

// The envelope ("ซอง จม."): the office as sender at the top left, "กรุณาส่ง" and the recipient's name
// and address, in one band of 84 x 190 mm on an A4 page with 10 mm margins. The staff registry and the
// supplier registry print it with their own row as recipient.
class TPrnEnvelope final {
public:
    TPrnEnvelope(EnvelopeAddress sender, EnvelopeAddress recipient);

    // The office from the settings row, read at the moment of printing.
    static std::optional<EnvelopeAddress> loadSender(QSqlDatabase& db, QString* error);
    // sale_name, sale_add1, sale_add2, sale_add4, sale_zip of the staff member with this code.
    static std::optional<EnvelopeAddress> loadStaff(QSqlDatabase& db, const QString& saleNo, QString* error);
    // cust_name, cust_add1, cust_add2, cust_add4, cust_zip of the supplier with this code.
    static std::optional<EnvelopeAddress> loadSupplier(QSqlDatabase& db, const QString& custNo, QString* error);

    // The sender's address line: add1 (when not blank), then add2, province and postcode, each only when
    // not blank and each after one blank.
    static QString senderAddressLine(const EnvelopeAddress& sender);

    std::shared_ptr<Report> layOut(QString* error) const;

private:
    EnvelopeAddress m_sender;
    EnvelopeAddress m_recipient;
};
