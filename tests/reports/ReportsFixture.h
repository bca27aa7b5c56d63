#pragma once

#include "Fakes.h"
#include "TestData.h"

#include <QSqlDatabase>
#include <QString>

// Documents and lines written straight into a test data folder, and the estate the report tests share.
namespace ReportsFixture {

struct Doc {
    QString table; // invoice or order0
    QString invNo;
    QString date;
    QString houseNo;
    QString custNo;
    QString custName;
    QString saleName;
    double discount = 0;
};
void doc(QSqlDatabase& db, const Doc& d);
// A flat-tax line: price = total = gross less the discount percent, tax 0.
void line(QSqlDatabase& db, const QString& table, const QString& invNo, const QString& proNo, const QString& name,
          double qty, double unitPrice, double discountPercent = 0, const QString& attrib = {},
          const QString& unit = QStringLiteral("หน่วย"));

// The worked estate: income documents on 31/12/2566, 01/01/2567 and 15/01/2567 (one of a house no longer
// in the register), one after the period, one of the VAT kind, and a purchase from supplier S001.
void estate(QSqlDatabase& db);

} // namespace ReportsFixture

// A data folder with the worked estate and a level-1 session on it.
struct ReportsOffice {
    TestDataFolder f;
    TestContext t;
    ReportsOffice()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 1;
        ReportsFixture::estate(f.db());
    }
};
