#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The house a resident registry opened as a picker hands back when it closes: read by the house
// number of the row that was current, as stored.
struct ResidentParty final {
    QString houseNo; // customer.house_no, the key
    QString custNo;
    QString custName;
    QString custCard;
    QString custBirth;
    QString add1;
    QString add2;
    QString add4;
    QString zip;
    QString tel;
    QString fax;
    double land = 0;
    QString credit; // credit-term code
    double discount = 0;
};

// The supplier a supplier registry opened as a picker hands back, in the order the purchase screen
// fills its fields (code, name, address 1, address 2, province, postcode, telephone, fax, credit term,
// discount), with the ID number and birth date that go with the party.
struct SupplierParty final {
    QString custNo; // supply.cust_no, the key
    QString custName;
    QString add1;
    QString add2;
    QString add4;
    QString zip;
    QString tel;
    QString fax;
    QString credit;
    double discount = 0;
    QString custCard;
    QString custBirth;
};

// The columns `customer` and `supply` share (the supplier table was modelled on the customer table),
// read from a stored row into either party.
template <typename Party> void readPartyColumns(const QSqlRecord& r, Party& p)
{
    const auto text = [&r](const char* column) { return r.value(QString::fromLatin1(column)).toString(); };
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
}

// What a document screen implements to take the party chosen in a registry opened as its picker. The
// registry calls it once, when it closes with its picker flag still "1".
class PartyReceiver {
public:
    virtual ~PartyReceiver() = default;
    virtual void takeResident(const ResidentParty& party) { Q_UNUSED(party); }
    virtual void takeSupplier(const SupplierParty& party) { Q_UNUSED(party); }
};

// The document screen a registry serves as a picker: its receiver, and the object whose lifetime it
// shares (the document screen itself), so that nothing is handed to a screen closed meanwhile.
struct PickerTarget final {
    PartyReceiver* receiver = nullptr;
    QPointer<QObject> alive;

    PartyReceiver* get() const { return alive ? receiver : nullptr; }
};
