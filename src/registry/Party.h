#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

// A party of a document: a house of the resident registry (table customer, by house_no) on the sales
// kinds, or a supplier (table supply, by cust_no) on the purchase kinds. The supplier table was modelled
// on the customer table, so both are read into this one type; a supplier has no house number or land.
struct Party final {
    QString houseNo; // customer.house_no, the key of a house; empty for a supplier
    QString custNo;  // supply.cust_no, the key of a supplier
    QString custName;
    QString custCard;
    QString custBirth;
    QString add1;
    QString add2;
    QString add4;
    QString zip;
    QString tel;
    QString fax;
    double land = 0; // customer.cust_land; 0 for a supplier
    QString credit;  // credit-term code (cust_cre)
    double discount = 0;

    // Read from a stored row of customer (house true: with house_no and cust_land) or of supply.
    static Party fromRecord(const QSqlRecord& r, bool house)
    {
        const auto text = [&r](const char* column) { return r.value(QString::fromLatin1(column)).toString(); };
        Party p;
        if (house) {
            p.houseNo = text("house_no");
            p.land = r.value(QStringLiteral("cust_land")).toDouble();
        }
        p.custNo = text("cust_no");
        p.custName = text("cust_name");
        p.custCard = text("cust_card");
        p.custBirth = text("cust_birth");
        p.add1 = text("cust_add1");
        p.add2 = text("cust_add2");
        p.add4 = text("cust_add4");
        p.zip = text("cust_zip");
        p.tel = text("cust_tel");
        p.fax = text("cust_fax");
        p.credit = text("cust_cre");
        p.discount = r.value(QStringLiteral("cust_disc")).toDouble();
        return p;
    }
};
