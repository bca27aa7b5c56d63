/*
 * Turns the cell texts of a register file into numbers, dates, years and months, and checks and
 * folds plates and card numbers. number(), date() and buddhistYear() trim the text and read Thai
 * digits as ASCII before they parse it. The quick paths for plain numbers and plain dates come
 * first, and the regular expressions see only what those leave over. An unreadable text gives
 * nullopt rather than a default, so the caller can tell it from a real zero.
 */
#include "import/ImportValues.h"

#include "common/NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The Thai month names, full and abbreviated, normalised without dots and blanks.
int thaiMonth(QString word)
{
    // "มี.ค." becomes "มีค", the third abbreviation, and so gives 3. Both lists must stay in
    // calendar order, because the index is the month.
    word.remove(QLatin1Char('.'));
    word.remove(QLatin1Char(' '));
    static const QStringList full{QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
                                  QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
                                  QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
                                  QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
    static const QStringList abbreviated{QStringLiteral("มค"),  QStringLiteral("กพ"), QStringLiteral("มีค"),
                                         QStringLiteral("เมย"), QStringLiteral("พค"), QStringLiteral("มิย"),
                                         QStringLiteral("กค"),  QStringLiteral("สค"), QStringLiteral("กย"),
                                         QStringLiteral("ตค"),  QStringLiteral("พย"), QStringLiteral("ธค")};
    for (int i = 0; i < 12; ++i)
        if (word == full.at(i) || word == abbreviated.at(i))
            return i + 1;
    // 0 stands for "no month": months() refuses it, and date() ends with an invalid QDate.
    return 0;
}

// Thai digits read as ASCII digits.
QString asciiDigits(QString text)
{
    for (QChar& c : text)
        if (c.unicode() >= 0x0E50 && c.unicode() <= 0x0E59)
            c = QChar(u'0' + (c.unicode() - 0x0E50));
    return text;
}

// Two digits are always Buddhist era: 67 gives 2567 - 543 = 2024. With four digits 2567 also gives
// 2024, while 2024 and even 2400 stay as they are.
int christianYear(int year, bool twoDigits)
{
    if (twoDigits)
        return year + 2500 - 543;
    return year > 2400 ? year - 543 : year;
}

std::optional<QDate> fromSerial(double serial)
{
    // 1 is 1 January 1900 in Excel's count (which has a 29 February 1900 that never was: from 60 on the
    // count is one day ahead of the calendar, which QDate(1899, 12, 30) as day 0 allows for).
    if (serial < 1 || serial > 2958465)
        return std::nullopt;
    // The time of day in the fraction is dropped. Serial 1 becomes day 2 after 30 December 1899,
    // which is 1 January 1900; 60 and 61 both land on 1 March 1900.
    const qint64 days = static_cast<qint64>(serial);
    return QDate(1899, 12, 30).addDays(days < 61 ? days + 1 : days);
}

// The common "d/m/yyyy" of ASCII digits, read as the day-month-year expression of date() reads it; nullopt
// for any other text (date() then tries its expressions).
std::optional<QDate> plainDate(const QString& t)
{
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            parts[part] = parts[part] * 10 + (u - u'0');
            // Stopping at the fifth digit also keeps the sums far from overflowing.
            if (++digits[part] > 4)
                return std::nullopt;
        } else if (u == u'/' && part < 2) {
            ++part;
        } else {
            return std::nullopt;
        }
    }
    // The year needs four digits here; "5/3/67" goes back to date(), whose expression knows the
    // two-digit year.
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return std::nullopt;
    const QDate out(christianYear(parts[2], false), parts[1], parts[0]);
    if (!out.isValid())
        return std::nullopt;
    return out;
}

} // namespace

namespace ImportValues {

std::optional<double> number(const QString& text)
{
    // The most common number text, at less cost.
    if (const std::optional<double> whole = PlainDigits(text))
        return whole;
    QString t = asciiDigits(text.trimmed());
    if (t.endsWith(QStringLiteral("บาท")))
        t.chop(3);
    t = t.trimmed();
    // Grouping commas only between digit groups of three: "1,250.50".
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (t.contains(QLatin1Char(',')) && grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QDate> date(const SheetCell& cell)
{
    const QString t = asciiDigits(cell.text.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    // A number cell is only ever a serial; the text forms below are not tried for it.
    if (cell.number) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? fromSerial(v) : std::nullopt;
    }
    if (const std::optional<QDate> plain = plainDate(t))
        return plain;
    // A text of digits only is a day count too: "45000" is 15 March 2023. This comes before the
    // expressions below, which all need a separator or a month name.
    static const QRegularExpression serial(QStringLiteral("^\\d{1,6}(\\.\\d+)?$"));
    if (serial.match(t).hasMatch())
        return fromSerial(t.toDouble());
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    // The middle group takes no digits, so "5 มี.ค. 2567" splits into 5, "มี.ค." and 2567, with or
    // without the blanks.
    static const QRegularExpression named(QStringLiteral("^(\\d{1,2})\\s*([^\\d\\s][^\\d]*?)\\s*(\\d{2}|\\d{4})$"));
    int d = 0;
    int m = 0;
    int y = 0;
    if (const auto match = dmy.match(t); match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = christianYear(match.captured(3).toInt(), match.captured(3).size() == 2);
    } else if (const auto match2 = ymd.match(t); match2.hasMatch()) {
        y = christianYear(match2.captured(1).toInt(), false);
        m = match2.captured(2).toInt();
        d = match2.captured(3).toInt();
    } else if (const auto match3 = named.match(t); match3.hasMatch()) {
        d = match3.captured(1).toInt();
        m = thaiMonth(match3.captured(2));
        y = christianYear(match3.captured(3).toInt(), match3.captured(3).size() == 2);
    } else {
        return std::nullopt;
    }
    // QDate refuses what the expressions let through, such as 31/2 or the month 0 of an unknown
    // name.
    const QDate out(y, m, d);
    if (!out.isValid())
        return std::nullopt;
    return out;
}

std::optional<QString> buddhistYear(const QString& text)
{
    const QString t = asciiDigits(text.trimmed());
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v != static_cast<double>(static_cast<int>(v)))
        return std::nullopt;
    int y = static_cast<int>(v);
    // 1900 to 2200 is read as Christian era, so 2024 becomes 2567. The range check below is the
    // same span moved by 543, and anything between the two spans, such as 2300, is refused.
    if (y >= 1900 && y <= 2200)
        y += 543;
    if (y < 2443 || y > 2743)
        return std::nullopt;
    return QString::number(y);
}

std::optional<QList<int>> months(const QString& text)
{
    QList<int> out;
    // A number outside 1 to 12 gives 0 at once and is not tried as a month name.
    const auto monthOf = [](const QString& part) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (ok)
            return n >= 1 && n <= 12 ? n : 0;
        return thaiMonth(part);
    };
    // Blanks separate parts, so a range must be written without them: "1 - 3" leaves a lone "-"
    // whose two ends are empty, and the whole text is refused.
    const QStringList parts =
        asciiDigits(text).split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList range = part.split(QLatin1Char('-'));
        if (range.size() == 1) {
            const int m = monthOf(range.at(0));
            if (m == 0)
                return std::nullopt;
            if (!out.contains(m))
                out << m;
        } else if (range.size() == 2) {
            // Both ends may be names or numbers, "ม.ค.-3" for instance. A range does not run over
            // the year's end: "11-2" is refused.
            const int a = monthOf(range.at(0));
            const int b = monthOf(range.at(1));
            if (a == 0 || b == 0 || b < a)
                return std::nullopt;
            for (int m = a; m <= b; ++m)
                if (!out.contains(m))
                    out << m;
        } else {
            return std::nullopt;
        }
    }
    if (out.isEmpty())
        return std::nullopt;
    // The result is ascending and without duplicates: "3,1-2,2" gives 1, 2, 3.
    std::sort(out.begin(), out.end());
    return out;
}

QString plateProblem(const QString& plate)
{
    bool digit = false;
    for (const QChar c : plate.trimmed()) {
        const char16_t u = c.unicode();
        // The span takes in the Thai vowel and tone marks as well as the consonants.
        const bool thaiLetter = u >= 0x0E01 && u <= 0x0E4E;
        const bool thaiDigit = u >= 0x0E50 && u <= 0x0E59;
        const bool ascii = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool asciiDigit = u >= '0' && u <= '9';
        if (asciiDigit || thaiDigit)
            digit = true;
        else if (!thaiLetter && !ascii && u != ' ' && u != '-')
            return QStringLiteral("ทะเบียนรถมีอักขระที่ใช้ไม่ได้ \"%1\"").arg(c);
    }
    if (!digit)
        return QStringLiteral("ทะเบียนรถไม่ถูกต้อง (ไม่มีตัวเลข)");
    return {};
}

QString comparable(const QString& text)
{
    // Most texts are compared as they stand: no lower-case ASCII letter, no blank but single spaces between
    // words.
    bool asItStands = true;
    // The loop ends at the first character that needs work. A blank passes only between two other
    // characters, so " AB" and "AB  12" go to the slow path while "AB 12" is returned unchanged.
    for (qsizetype i = 0; i < text.size() && asItStands; ++i) {
        const QChar c = text.at(i);
        if (c == u' ')
            asItStands = i > 0 && i + 1 < text.size() && text.at(i + 1) != u' ';
        else
            asItStands = !(c.unicode() >= u'a' && c.unicode() <= u'z') && !c.isSpace();
    }
    if (asItStands)
        return text;
    QString out = text.simplified();
    // Only ASCII letters are raised; Thai letters have no case. " ab  12" becomes "AB 12".
    for (QChar& c : out)
        if (c.unicode() < 0x80)
            c = c.toUpper();
    return out;
}

} // namespace ImportValues
