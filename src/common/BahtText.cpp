#include "common/BahtText.h"

#include "common/NumberFormat.h"

#include <array>

namespace {

const std::array<QString, 10>& digitWords()
{
    static const std::array<QString, 10> words{QString(),
                                               QStringLiteral(u"หนึ่ง"),
                                               QStringLiteral(u"สอง"),
                                               QStringLiteral(u"สาม"),
                                               QStringLiteral(u"สี่"),
                                               QStringLiteral(u"ห้า"),
                                               QStringLiteral(u"หก"),
                                               QStringLiteral(u"เจ็ด"),
                                               QStringLiteral(u"แปด"),
                                               QStringLiteral(u"เก้า")};
    return words;
}

// 0..99: a tens digit 1 reads "สิบ", 2 reads "ยี่สิบ"; a unit 1 after a tens word reads "เอ็ด".
QString twoDigitWords(int n)
{
    const int tens = n / 10;
    const int unit = n % 10;
    if (tens == 0)
        return digitWords()[unit];
    QString out;
    if (tens == 2)
        out = QStringLiteral(u"ยี่");
    else if (tens > 2)
        out = digitWords()[tens];
    out += QStringLiteral(u"สิบ");
    out += unit == 1 ? QStringLiteral(u"เอ็ด") : digitWords()[unit];
    return out;
}

int digitAt(const QString& s, int i)
{
    return s[i].unicode() - u'0';
}

// Hundreds, then the last two digits; "101" reads หนึ่งร้อยหนึ่ง.
QString threeDigitWords(const QString& xyz)
{
    QString out;
    if (digitAt(xyz, 0) != 0)
        out = digitWords()[digitAt(xyz, 0)] + QStringLiteral(u"ร้อย");
    const int yz = digitAt(xyz, 1) * 10 + digitAt(xyz, 2);
    out += yz < 10 ? digitWords()[yz] : twoDigitWords(yz);
    return out;
}

// Hundred-thousands, ten-thousands and thousands, each with its plain digit word.
QString thousandWords(const QString& abc)
{
    static const std::array<QString, 3> units{QStringLiteral(u"แสน"), QStringLiteral(u"หมื่น"), QStringLiteral(u"พัน")};
    QString out;
    for (int i = 0; i < 3; ++i) {
        if (digitAt(abc, i) != 0)
            out += digitWords()[digitAt(abc, i)] + units[i];
    }
    return out;
}

// Words of the amount already written as "000000000.00" (or longer when too large).
QString words(const QString& a, QString* error)
{
    if (error)
        error->clear();
    if (a.isEmpty()) {
        if (error)
            *error = kBahtTextNotNumber;
        return {};
    }
    if (a.startsWith(u'-') || a == QStringLiteral("000000000.00"))
        return QStringLiteral(u"ศูนย์บาทถ้วน");
    if (a.size() != 12) {
        if (error)
            *error = kBahtTextTooLarge;
        return {};
    }
    const QString m = a.mid(0, 3);
    const QString t = a.mid(3, 3);
    const QString h = a.mid(6, 3);
    const int satang = digitAt(a, 10) * 10 + digitAt(a, 11);

    const QString millions = m != QStringLiteral("000") ? threeDigitWords(m) + QStringLiteral(u"ล้าน") : QString();
    const QString thousands = t != QStringLiteral("000") ? thousandWords(t) : QString();
    QString baht = h != QStringLiteral("000") ? threeDigitWords(h) + QStringLiteral(u"บาท") : QStringLiteral(u"บาท");
    if (satang == 0)
        baht += QStringLiteral(u"ถ้วน");
    else
        baht += u' ' + twoDigitWords(satang) + QStringLiteral(u"สตางค์ ");

    QString out = millions;
    if (!thousands.isEmpty())
        out += u' ' + thousands;
    out += u' ' + baht;
    return out;
}

const QString kLayout = QStringLiteral("000000000.00");

} // namespace

QString BahtText(const QString& amountText, QString* error)
{
    bool ok = false;
    const QString a = FormatMask(amountText, kLayout, &ok);
    return words(ok ? a : QString(), error);
}

QString BahtText(double amount, QString* error)
{
    return words(FormatMask(amount, kLayout), error);
}
