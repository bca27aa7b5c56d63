/*
 * Builds fixed-width bank records as text and turns them into the bytes of a file. Each record
 * starts as a blank line, and put() overwrites one field at a time by its column. lines() sets a
 * header and a trailer around the details, and tests may alter single lines before bytes() joins
 * and encodes them. Encoding comes last because fields are measured in characters, while a Thai
 * letter takes three bytes in UTF-8.
 */
#pragma once

#include "common/Cp874.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bank files in the common 256-character layout, written the way a bank writes them.
namespace BankFileMaker {

struct Detail {
    QString ref1;
    QString ref2;
    qint64 satang = 0;
    QString txn;
    QString payer = QStringLiteral("นายสมชาย ใจดี");
    QString date = QStringLiteral("05032024"); // ddMMyyyy
    QString time = QStringLiteral("101530");
};

// Columns count from 1, as in a bank's field table. The value is cut or padded to exactly the
// field's length, so the line keeps its length as long as the field lies inside it. Right-aligned
// values are filled with zeros: "1" in six columns becomes "000001".
inline QString put(QString line, int start, int length, const QString& value, bool rightAligned = false)
{
    QString v = value.left(length);
    v = rightAligned ? v.rightJustified(length, QLatin1Char('0')) : v.leftJustified(length, QLatin1Char(' '));
    line.replace(start - 1, length, v);
    return line;
}

inline QString blank()
{
    return QString(256, QLatin1Char(' '));
}

inline QString header()
{
    QString l = put(blank(), 1, 1, QStringLiteral("H"));
    l = put(l, 2, 6, QStringLiteral("1"), true);
    l = put(l, 8, 3, QStringLiteral("006"));
    l = put(l, 11, 10, QStringLiteral("1234567890"));
    l = put(l, 21, 40, QStringLiteral("นิติบุคคลหมู่บ้าน"));
    return put(l, 61, 8, QStringLiteral("05032024"));
}

inline QString detail(const Detail& d, int seq)
{
    QString l = put(blank(), 1, 1, QStringLiteral("D"));
    l = put(l, 2, 6, QString::number(seq), true);
    l = put(l, 8, 3, QStringLiteral("006"));
    l = put(l, 11, 10, QStringLiteral("1234567890"));
    l = put(l, 21, 8, d.date);
    l = put(l, 29, 6, d.time);
    l = put(l, 35, 50, d.payer);
    l = put(l, 85, 20, d.ref1);
    l = put(l, 105, 20, d.ref2);
    l = put(l, 145, 4, QStringLiteral("0101"));
    l = put(l, 153, 1, QStringLiteral("C"));
    l = put(l, 154, 3, QStringLiteral("MOB"));
    // The amount is in satang, a hundredth of a baht, without a decimal point: 300000 is 3000.00
    // baht and is written 0000000300000.
    l = put(l, 164, 13, QString::number(d.satang), true);
    return put(l, 177, 20, d.txn);
}

inline QString trailer(qint64 count, qint64 satang)
{
    QString l = put(blank(), 1, 1, QStringLiteral("T"));
    // The trailer's own sequence number counts the header and itself too, so two details give 4.
    l = put(l, 2, 6, QString::number(count + 2), true);
    l = put(l, 8, 3, QStringLiteral("006"));
    l = put(l, 11, 10, QStringLiteral("1234567890"));
    l = put(l, 21, 13, QString::number(satang), true);
    return put(l, 34, 6, QString::number(count), true);
}

// The lines of a whole file: header, details, a trailer whose figures are the details' unless given.
inline QStringList lines(const QList<Detail>& details, qint64 count = -1, qint64 satang = -1)
{
    QStringList out{header()};
    qint64 sum = 0;
    for (int i = 0; i < details.size(); ++i) {
        // The header is record 1, so the first detail gets sequence number 2.
        out << detail(details.at(i), i + 2);
        sum += details.at(i).satang;
    }
    // A negative argument means "use the true figure". A test passes its own count or sum to make
    // the trailer disagree with the details.
    out << trailer(count < 0 ? details.size() : count, satang < 0 ? sum : satang);
    return out;
}

inline QByteArray bytes(const QStringList& lines, bool tis620 = false, bool crlf = false)
{
    const QString text = lines.join(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")) +
                         (crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return tis620 ? ToCp874(text) : text.toUtf8();
}

} // namespace BankFileMaker
