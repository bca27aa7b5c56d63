/*
 * Writes bank statements as CSV and supplies the column map needed to read them back. lines() puts
 * a heading line before one line for each Row, and bytes() joins and encodes them. The order of
 * the cells in lines() and the indexes in columns() describe the same layout, so they have to
 * change together.
 */
#pragma once

#include "common/Cp874.h"
#include "payments/BankStatement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bank statements as internet banking exports them: a title line, then date, time, description,
// withdrawal, deposit, balance, memo and the payer's name.
namespace StatementMaker {

// Indexes count from zero, and the one skipped line is the heading. The description is taken from
// the memo in column 6, not from the transaction text in column 2.
inline StatementColumns columns()
{
    StatementColumns c;
    c.skipLines = 1;
    c.date = 0;
    c.time = 1;
    c.debit = 3;
    c.credit = 4;
    c.description = 6;
    c.payer = 7;
    return c;
}

struct Row {
    QString date;
    QString time;
    QString deposit;
    QString memo;
    QString payer = QStringLiteral("นายสมชาย ใจดี");
    QString withdrawal = QString();
};

inline QString quoted(const QString& cell)
{
    // Doubling inner quotes keeps them part of the cell. Amounts need the outer quotes, because
    // the comma in 10,000.00 would otherwise split the cell in two.
    return QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

inline QStringList lines(const QList<Row>& rows)
{
    QStringList out{QStringLiteral("วันที่,เวลา,รายการ,ถอน,ฝาก,คงเหลือ,รายละเอียด,ชื่อผู้โอน")};
    for (const Row& r : rows)
        out << QStringList{r.date,
                           r.time,
                           r.withdrawal.isEmpty() ? QStringLiteral("รับโอน") : QStringLiteral("โอนออก"),
                           quoted(r.withdrawal),
                           quoted(r.deposit),
                           quoted(QStringLiteral("10,000.00")),
                           quoted(r.memo),
                           quoted(r.payer)}
                   .join(QLatin1Char(','));
    return out;
}

inline QByteArray bytes(const QList<Row>& rows, bool tis620 = false, bool crlf = false)
{
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString text = lines(rows).join(eol) + eol;
    return tis620 ? ToCp874(text) : text.toUtf8();
}

} // namespace StatementMaker
