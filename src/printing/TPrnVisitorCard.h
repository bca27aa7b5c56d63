#pragma once

#include "common/AppSession.h"
#include "printing/OfficeIdentity.h"
#include "printing/Report.h"

#include <QString>

#include <memory>

// What the visitor card prints.
struct VisitorCardData final {
    QString cardNo;
    OfficeIdentity office;

    // The office identity from the session and the card number shown in the card registry.
    static VisitorCardData fromSession(const AppSession& session, const QString& cardNo);
};

// The visitor card: front (title, "VISITOR", Code 128 of the card number with the number over its lower
// part, office name) and back (office, address, telephone, return notice), two framed 79.9 x 50.0 mm
// faces side by side on a Letter page with 10 mm margins.
class TPrnVisitorCard final {
public:
    explicit TPrnVisitorCard(VisitorCardData data);

    // A card number that Code 128 cannot hold (Thai) gives nullptr and a Thai message.
    std::shared_ptr<Report> layOut(QString* error) const;

private:
    VisitorCardData m_data;
};
