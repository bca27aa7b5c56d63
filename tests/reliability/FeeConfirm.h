#pragma once

#include "documents/CommonFee.h"
#include "documents/DocumentLine.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

// The common-fee confirm of the reliability fixture's receipt RCPT1000007 of house 12/3 (50 x 20.00 a
// month, 2567), as the panel makes it for the months ticked.
inline CommonFee::Confirm feeConfirm(QSqlDatabase& db, const QList<int>& months)
{
    CommonFee::Confirm r;
    r.kind = 1;
    r.typeVat = QStringLiteral("0");
    r.checkPublic = QStringLiteral("0");
    r.userLevel = 1;
    r.invNo = QStringLiteral("RCPT1000007");
    r.houseNo = QStringLiteral("12/3");
    r.year = QStringLiteral("2567");
    r.months = months;
    r.product = *Product::byCode(db, QStringLiteral("01"));
    r.entry.pro_no = QStringLiteral("01");
    r.entry.pro_name = r.product.pro_name;
    r.entry.quantity = 50;
    r.entry.unitPrice = 20;
    r.today = QDate(2024, 3, 5);
    return r;
}
