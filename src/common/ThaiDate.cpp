#include "common/ThaiDate.h"

#include "common/NumberFormat.h"
#include "common/Seams.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kEraOffset = 543;

// Day, month and Buddhist year read from the digits of a trimmed 10-character date text.
struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0; // Buddhist era
};

enum class DateTextError { None, Incomplete, Invalid };

// Reads the digits at the positions of "dd/mm/yyyy"; nullopt when any of them is not a digit.
std::optional<DateParts> readParts(const QString& trimmed)
{
    if (trimmed.size() != 10)
        return std::nullopt;
    const auto number = [&](int from, int count) -> int {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = trimmed[i];
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c.unicode() - u'0');
        }
        return v;
    };
    DateParts p{number(0, 2), number(3, 2), number(6, 4)};
    if (p.day < 0 || p.month < 0 || p.year < 0)
        return std::nullopt;
    return p;
}

// Text to calendar date, as strict as the day/month/year order demands: "/" separators, a real day.
QDate parse(const QString& text, DateTextError* error)
{
    const QString t = text.trimmed();
    if (t.size() != 10) {
        *error = DateTextError::Incomplete;
        return ZeroDate();
    }
    const std::optional<DateParts> p = readParts(t);
    const int christianYear = p ? p->year - kEraOffset : 0;
    // QDate has no year 0; before year 1 no text date is meant.
    if (!p || t[2] != u'/' || t[5] != u'/' || christianYear < 1 || !QDate::isValid(christianYear, p->month, p->day)) {
        *error = DateTextError::Invalid;
        return ZeroDate();
    }
    *error = DateTextError::None;
    return QDate(christianYear, p->month, p->day);
}

void report(DateTextError error, Dialogs* dialogs)
{
    if (!dialogs || error == DateTextError::None)
        return;
    dialogs->info(error == DateTextError::Incomplete ? kMsgDateIncomplete : kMsgDateInvalid);
}

QDate parseReporting(const QString& text, Dialogs* dialogs)
{
    DateTextError error = DateTextError::None;
    const QDate d = parse(text, &error);
    report(error, dialogs);
    return d;
}

QString dateText(int day, int month, int buddhistYear)
{
    // The usual day, month and year are written digit by digit: QString::arg costs more than the rest
    // of an import's date check.
    if (day >= 0 && day <= 99 && month >= 0 && month <= 99 && buddhistYear >= 0 && buddhistYear <= 9999) {
        const char16_t text[10] = {char16_t(u'0' + day / 10),
                                   char16_t(u'0' + day % 10),
                                   u'/',
                                   char16_t(u'0' + month / 10),
                                   char16_t(u'0' + month % 10),
                                   u'/',
                                   char16_t(u'0' + buddhistYear / 1000),
                                   char16_t(u'0' + buddhistYear / 100 % 10),
                                   char16_t(u'0' + buddhistYear / 10 % 10),
                                   char16_t(u'0' + buddhistYear % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(buddhistYear, 4, 10, QChar(u'0'));
}

bool isEmptyDate(const QString& text)
{
    return text.trimmed().isEmpty() || text == kEmptyDateText;
}

// "N <unit>" written exactly so, with N one of `allowed`; nullopt for anything else ("03 ว.", "+3 ว.").
std::optional<int> termNumber(const QString& code, const QString& unit, std::initializer_list<int> allowed)
{
    const QString c = code.trimmed();
    for (const int n : allowed) {
        if (c == QString::number(n) + u' ' + unit)
            return n;
    }
    return std::nullopt;
}

const QString kDays = QStringLiteral(u"ว.");
const QString kMonths = QStringLiteral(u"ด.");
const QString kYears = QStringLiteral(u"ป.");

// The day, month and year of a date text for the month and year arithmetic: a text that IsValidThaiDate
// refuses (and, where the day counts, a day 00) is reported like a bad date and gives nullopt.
std::optional<DateParts> partsForArithmetic(const QString& text, bool dayCounts, Dialogs* dialogs)
{
    const QString t = text.trimmed();
    if (IsValidThaiDate(t) && (!dayCounts || t.left(2) != QStringLiteral("00")))
        return readParts(t);
    report(t.size() != 10 ? DateTextError::Incomplete : DateTextError::Invalid, dialogs);
    return std::nullopt;
}

// Month and Buddhist year `months` months after those of `p` (months 0 to 12).
DateParts monthsOn(const DateParts& p, int months)
{
    DateParts out{p.day, p.month + months, p.year};
    if (out.month > 12) {
        out.month -= 12;
        ++out.year;
    }
    return out;
}

QString dueDate(const QString& d, const QString& code, Dialogs* dialogs)
{
    if (isEmptyDate(d))
        return d;
    if (const std::optional<int> n = termNumber(code, kDays, {3, 7, 15, 30, 45, 60, 90, 120}))
        return FormatThaiDate(parseReporting(d, dialogs).addDays(*n));
    if (const std::optional<int> n = termNumber(code, kMonths, {0, 1, 2, 3, 4, 5, 6})) {
        const std::optional<DateParts> p = partsForArithmetic(d, false, dialogs);
        if (!p)
            return d;
        const DateParts e = monthsOn(*p, *n);
        return dateText(ThaiMonthLength(e.month, e.year), e.month, e.year);
    }
    return d; // "สด" and unknown codes
}

QString warrantyEnd(const QString& d, const QString& code, Dialogs* dialogs)
{
    if (code.trimmed().isEmpty() || isEmptyDate(d))
        return d;
    if (const std::optional<int> n = termNumber(code, kDays, {3, 7, 15, 30, 45, 60, 90, 120, 180}))
        return FormatThaiDate(parseReporting(d, dialogs).addDays(*n - 1));
    if (const std::optional<int> n = termNumber(code, kMonths, {1, 2, 3, 4, 5, 6})) {
        const std::optional<DateParts> p = partsForArithmetic(d, true, dialogs);
        if (!p)
            return d;
        const DateParts e = monthsOn(*p, *n);
        const int length = ThaiMonthLength(e.month, e.year);
        if (p->day == 1) {
            if (e.month - 1 == 0)
                return dateText(31, 12, e.year - 1);
            return dateText(ThaiMonthLength(e.month - 1, e.year), e.month - 1, e.year);
        }
        if (p->day <= 27)
            return dateText(p->day - 1, e.month, e.year);
        if (p->day == 28)
            return dateText(length, e.month, e.year);
        return dateText(std::min(p->day, length), e.month, e.year);
    }
    if (const std::optional<int> n = termNumber(code, kYears, {1, 2, 3})) {
        const std::optional<DateParts> p = partsForArithmetic(d, true, dialogs);
        if (!p)
            return d;
        const int year = p->year + *n;
        if (p->day == 1 && p->month == 1)
            return dateText(31, 12, year - 1);
        if (p->month == 2 && p->day == 29 && ThaiMonthLength(2, year) < 29)
            return dateText(28, 2, year);
        return dateText(p->day, p->month, year);
    }
    return d;
}

} // namespace

QString FormatThaiDate(const QDate& date)
{
    if (!date.isValid() || date == ZeroDate())
        return kEmptyDateText;
    const int year = date.year() + kEraOffset;
    if (year < 1 || year > 9999)
        return kEmptyDateText;
    return dateText(date.day(), date.month(), year);
}

QDate ParseThaiDate(const QString& text, Dialogs& dialogs)
{
    return parseReporting(text, &dialogs);
}

QDate ParseThaiDate(const QString& text, bool* ok)
{
    DateTextError error = DateTextError::None;
    const QDate d = parse(text, &error);
    if (ok)
        *ok = error == DateTextError::None;
    return d;
}

bool IsValidThaiDate(const QString& text)
{
    const QString t = text.trimmed();
    const std::optional<DateParts> p = readParts(t);
    return p && t[2] == u'/' && t[5] == u'/' && p->month >= 1 && p->month <= 12 &&
           p->day <= ThaiMonthLength(p->month, p->year);
}

int ThaiMonthLength(int month, int buddhistYear)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (buddhistYear - kEraOffset) % 4 == 0 ? 29 : 28;
    default:
        return 0;
    }
}

QDate MonthStart(int month, int buddhistYear)
{
    if (month < 1 || month > 12)
        return {};
    return QDate(buddhistYear - kEraOffset, month, 1);
}

QDate MonthEnd(int month, int buddhistYear)
{
    if (month < 1 || month > 12)
        return {};
    const int year = buddhistYear - kEraOffset;
    const int day = std::min(ThaiMonthLength(month, buddhistYear), QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

QStringList CreditTermCodes()
{
    return {QStringLiteral(u"สด"),     QStringLiteral(u"3 ว."),  QStringLiteral(u"7 ว."),  QStringLiteral(u"15 ว."),
            QStringLiteral(u"30 ว."),  QStringLiteral(u"45 ว."), QStringLiteral(u"60 ว."), QStringLiteral(u"90 ว."),
            QStringLiteral(u"120 ว."), QStringLiteral(u"0 ด."),  QStringLiteral(u"1 ด."),  QStringLiteral(u"2 ด."),
            QStringLiteral(u"3 ด."),   QStringLiteral(u"4 ด."),  QStringLiteral(u"5 ด."),  QStringLiteral(u"6 ด.")};
}

QStringList WarrantyTermCodes()
{
    return {QString(),
            QStringLiteral(u"3 ว."),
            QStringLiteral(u"7 ว."),
            QStringLiteral(u"30 ว."),
            QStringLiteral(u"45 ว."),
            QStringLiteral(u"90 ว."),
            QStringLiteral(u"120 ว."),
            QStringLiteral(u"180 ว."),
            QStringLiteral(u"1 ด."),
            QStringLiteral(u"2 ด."),
            QStringLiteral(u"3 ด."),
            QStringLiteral(u"4 ด."),
            QStringLiteral(u"5 ด."),
            QStringLiteral(u"6 ด."),
            QStringLiteral(u"1 ป."),
            QStringLiteral(u"2 ป."),
            QStringLiteral(u"3 ป.")};
}

QString DueDate(const QString& dateText, const QString& creditCode, Dialogs& dialogs)
{
    return dueDate(dateText, creditCode, &dialogs);
}

QString DueDate(const QString& dateText, const QString& creditCode)
{
    return dueDate(dateText, creditCode, nullptr);
}

QString WarrantyEnd(const QString& dateText, const QString& termCode, Dialogs& dialogs)
{
    return warrantyEnd(dateText, termCode, &dialogs);
}

QString WarrantyEnd(const QString& dateText, const QString& termCode)
{
    return warrantyEnd(dateText, termCode, nullptr);
}

bool CheckNumber(const QString& text, Dialogs& dialogs)
{
    if (ParseNumber(text))
        return true;
    dialogs.info(kMsgNumberInvalid);
    return false;
}

QString ZeroPad(const QString& text, int length)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() >= length)
        return t;
    return QString(length - t.size(), u'0') + t;
}

QString PadTime(const QString& text)
{
    return text.size() == 8 ? text : u'0' + text;
}
