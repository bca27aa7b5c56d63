#pragma once

#include "TestData.h"
#include "common/Seams.h"
#include "data/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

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
// The first column of every row of a query, joined with separator (a list in the query's order).
QString joined(QSqlDatabase& db, const QString& sql, const QString& separator);
// Month k of a pay row: the pair (mk_pay, mk_price).
QPair<int, double> month(QSqlDatabase& db, const QString& houseNo, const QString& year, int k);
QString cover(QSqlDatabase& db, const QString& card);

} // namespace Fixture

// Message boxes that note, for every text shown, whether another workstation could have written to the
// file at that moment: a box must never stand open while this one holds the write lock.
class LockProbe final : public Dialogs {
public:
    explicit LockProbe(const QString& databaseFile);
    void info(const QString& text) override { note(QStringLiteral("info: ") + text); }
    void error(const QString& text) override { note(QStringLiteral("error: ") + text); }
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& preset) override;

    QStringList shown;             // "info: ...", "confirm: ...", "input: <title>"
    QStringList whileLocked;       // the texts shown while the file was locked for writing
    QList<bool> answers;           // confirm answers, No when none is left
    QStringList inputs;            // input answers, cancelled when none is left
    std::function<void()> onInput; // runs while the input box is open

private:
    void note(const QString& text);
    Connection m_other;
};
