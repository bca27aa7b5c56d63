#pragma once

#include "TestData.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Rows for the document tests, written straight into a test data folder's database.
namespace Fixture {

void house(QSqlDatabase& db, const QString& houseNo, double land, const QString& name = QStringLiteral("สมชาย ใจดี"));
// Sets pro_sprice of the common fee "01".
void feeRate(QSqlDatabase& db, double rate);
struct ProductRow {
    QString code;
    QString name;
    double sprice = 0;
    double sp2 = 0, sp3 = 0, sp4 = 0, sp5 = 0;
    double bprice = 0;
    QString cutStock = QStringLiteral("0");
    double taxRate = 0;
    QString warnTerm;
    QString unit = QStringLiteral("ชิ้น");
};
void product(QSqlDatabase& db, const ProductRow& p);
void vehicle(QSqlDatabase& db, const QString& card, const QString& houseNo, const QString& isoDateEnd);
// An owed debtor row: every month -(land x rate).
void payRow(QSqlDatabase& db, const QString& houseNo, const QString& year, double land, double rate);
// A header row with the given number, party and stored discount.
void document(QSqlDatabase& db, int kind, const QString& invNo, const QString& houseNo, double discount = 0);
void counter(QSqlDatabase& db, const QString& column, const QString& value);
void prefixes(QSqlDatabase& db, const QString& p1, const QString& p2, const QString& p3, const QString& p4);

QVariant value(QSqlDatabase& db, const QString& sql);
// Month k of a pay row: the pair (mk_pay, mk_price).
QPair<int, double> month(QSqlDatabase& db, const QString& houseNo, const QString& year, int k);
QString cover(QSqlDatabase& db, const QString& card);

} // namespace Fixture
