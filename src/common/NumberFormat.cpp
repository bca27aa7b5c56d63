#include "common/NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A number as its decimal digits: sign, all digits, and how many of them stand before the point.
struct Decimal {
    bool negative = false;
    QString digits; // no sign, no point; may have leading zeros
    qsizetype pointAt = 0;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads "[+-]digits[.digits][e[+-]digits]" exactly. The number must also be a finite double.
std::optional<Decimal> readDecimal(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !ParseNumber(t))
        return std::nullopt;
    Decimal d;
    qsizetype i = 0;
    if (t[i] == u'+' || t[i] == u'-') {
        d.negative = t[i] == u'-';
        ++i;
    }
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            d.digits += c;
            anyDigit = true;
            if (!seenPoint)
                ++d.pointAt;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Leading zeros say nothing; once they are gone the exponent of a finite double is small ("0e5000" is 0).
    qsizetype zeros = 0;
    while (zeros < d.digits.size() && d.digits[zeros] == u'0')
        ++zeros;
    d.digits.remove(0, zeros);
    d.pointAt -= zeros;
    if (d.digits.isEmpty())
        return Decimal{d.negative, QStringLiteral("0"), 1};
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return std::nullopt;
        bool ok = false;
        const int exp = t.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        d.pointAt += exp;
    }
    // ParseNumber accepted the text, so this holds for every finite double; it bounds the padding below.
    if (d.pointAt < -4000 || d.pointAt > 4000)
        return std::nullopt;
    // Make the point fall inside the digits.
    if (d.pointAt < 0) {
        d.digits.prepend(QString(-d.pointAt, u'0'));
        d.pointAt = 0;
    }
    if (d.pointAt > d.digits.size())
        d.digits.append(QString(d.pointAt - d.digits.size(), u'0'));
    return d;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void roundTo(Decimal& d, int decimals)
{
    const qsizetype keep = d.pointAt + decimals;
    if (d.digits.size() <= keep) {
        d.digits.append(QString(keep - d.digits.size(), u'0'));
        return;
    }
    const bool up = d.digits[keep] >= u'5';
    d.digits.truncate(keep);
    if (!up)
        return;
    qsizetype i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[i] == u'9') {
            d.digits[i] = u'0';
        } else {
            d.digits[i] = QChar(d.digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0) {
        d.digits.prepend(u'1');
        ++d.pointAt;
    }
}

struct Mask {
    int minInteger = 0; // required integer digits ("0" before the point)
    bool grouping = false;
    int minDecimals = 0; // required decimals ("0" after the point)
    int maxDecimals = 0; // all decimal places
};

Mask readMask(const QString& mask)
{
    Mask m;
    const qsizetype point = mask.indexOf(u'.');
    const QString intPart = point < 0 ? mask : mask.left(point);
    const QString fracPart = point < 0 ? QString() : mask.mid(point + 1);
    m.minInteger = int(intPart.count(u'0'));
    m.grouping = intPart.contains(u',');
    for (const QChar c : fracPart) {
        if (c == u'0') {
            ++m.maxDecimals;
            m.minDecimals = m.maxDecimals;
        } else if (c == u'#') {
            ++m.maxDecimals;
        }
    }
    return m;
}

QString format(Decimal d, const QString& maskText)
{
    const Mask m = readMask(maskText);
    roundTo(d, m.maxDecimals);
    QString intDigits = d.digits.left(d.pointAt);
    QString fracDigits = d.digits.mid(d.pointAt);
    const bool zero = std::all_of(d.digits.cbegin(), d.digits.cend(), [](QChar c) { return c == u'0'; });
    // Optional decimals are dropped when they are trailing zeros.
    while (fracDigits.size() > m.minDecimals && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == u'0')
        ++lead;
    intDigits.remove(0, lead);
    if (intDigits.size() < m.minInteger)
        intDigits.prepend(QString(m.minInteger - intDigits.size(), u'0'));
    if (m.grouping) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, u',');
    }
    QString out;
    if (d.negative && !zero)
        out += u'-';
    out += intDigits;
    if (!fracDigits.isEmpty())
        out += u'.' + fracDigits;
    return out;
}

} // namespace

QString maskText(NumberMask mask)
{
    switch (mask) {
    case NumberMask::Money:
        return QStringLiteral("##,###,##0.00");
    case NumberMask::GridMoney:
        return QStringLiteral("###,###,##0.00");
    case NumberMask::Count:
        return QStringLiteral("###,###,##0");
    case NumberMask::Plain:
        return QStringLiteral("#######0.00");
    }
    return {};
}

namespace {

// The decimal digits a double is read as: its 15 significant digits ("2.29125000000000e+02").
QString decimalText(double value)
{
    return QString::number(value, 'e', 14);
}

} // namespace

double RoundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::clamp(decimals, 0, 15);
    static constexpr double kScale[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Quick path: the 15 significant digits lie within |x| * 5e-15 of x, so away from the half they
    // round as x does; the division gives the double nearest the decimal, as reading its text would.
    const double x = std::fabs(value) * kScale[decimals];
    if (x < 1e13) {
        const double whole = std::floor(x);
        const double fraction = x - whole;
        if (std::fabs(fraction - 0.5) > x * 1e-14) {
            const double r = (fraction > 0.5 ? whole + 1 : whole) / kScale[decimals];
            return r == 0 ? 0.0 : std::copysign(r, value);
        }
    }
    std::optional<Decimal> d = readDecimal(decimalText(value));
    if (!d)
        return value;
    roundTo(*d, decimals);
    const QString text = (d->negative ? QStringLiteral("-0") : QStringLiteral("0")) + d->digits.left(d->pointAt) +
                         QStringLiteral(".") + d->digits.mid(d->pointAt) + QStringLiteral("0");
    // + 0.0 makes a negative zero plain zero.
    return QLocale::c().toDouble(text) + 0.0;
}

double RoundMoney(double value)
{
    return RoundDecimal(value, 2);
}

QString FormatNumber(double value, NumberMask mask)
{
    return FormatMask(value, maskText(mask));
}

QString FormatMask(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return {};
    // The digits the double holds for certain: the value a user typed or a sum of such values means.
    bool ok = false;
    const QString out = FormatMask(decimalText(value), mask, &ok);
    return ok ? out : QString();
}

QString FormatMask(const QString& numberText, const QString& mask, bool* ok)
{
    const std::optional<Decimal> d = readDecimal(numberText);
    if (ok)
        *ok = d.has_value();
    return d ? format(*d, mask) : QString();
}

std::optional<double> PlainDigits(QStringView text)
{
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 whole = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    return static_cast<double>(whole);
}

std::optional<double> ParseNumber(const QString& text)
{
    if (const std::optional<double> whole = PlainDigits(text))
        return whole;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
