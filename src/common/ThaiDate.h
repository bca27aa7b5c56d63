#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Dialogs;

// Text dates: "dd/mm/yyyy" with the Buddhist-era year (Christian year + 543), 10 characters.

// The date that stands for a missing date: 30 December 1899.
inline QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

// What an empty date entry field holds, and what FormatThaiDate gives for the zero date.
inline const QString kEmptyDateText = QStringLiteral("  /  /    ");

// Messages of ParseThaiDate and CheckNumber.
inline const QString kMsgDateIncomplete = QStringLiteral(u"ข้อมูล วัน เดือน ปี  ไม่ครบ");
inline const QString kMsgDateInvalid = QStringLiteral(u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที");
inline const QString kMsgNumberInvalid = QStringLiteral(u"ตัวเลข...ไม่ถูกต้อง ");

// "05/03/2567" for 5 March 2024. The zero date and a null date give kEmptyDateText.
QString FormatThaiDate(const QDate& date);

// The calendar date of a date text. A text that is not 10 characters once trimmed shows
// kMsgDateIncomplete, one that is no calendar date shows kMsgDateInvalid; both give ZeroDate().
QDate ParseThaiDate(const QString& text, Dialogs& dialogs);
// The same without messages; *ok tells whether the text was a date.
QDate ParseThaiDate(const QString& text, bool* ok = nullptr);

// True when the trimmed text is 10 characters, dd/mm/yyyy, with a month 1..12 and a day not above that
// month's length (February has 29 days when the Christian year is divisible by 4). The day has no lower
// bound ("00/04/2567" passes). Non-digits in day, month or year, or other separators, give false.
bool IsValidThaiDate(const QString& text);

// Days of a month of a Buddhist year under the rule above (0 for a month outside 1..12).
int ThaiMonthLength(int month, int buddhistYear);

// First and last day of a month (1..12) of a Buddhist year; a null date for other months. Where the
// leap rule names a 29 February that the calendar does not have (1900, 2100), MonthEnd gives the 28th.
QDate MonthStart(int month, int buddhistYear);
QDate MonthEnd(int month, int buddhistYear);

// Credit-term codes of parties and documents, in the order the entry lists offer them.
QStringList CreditTermCodes();
// Warranty-term codes of products, in the order the product registry offers them (the first is empty).
QStringList WarrantyTermCodes();

// Due date of a document dated `dateText` with credit term `creditCode`: "สด" the date itself, "N ว."
// N days later, "N ด." the last day of the month N months on; any other code the date itself. An empty
// date (blank text or kEmptyDateText) comes back unchanged. A bad date text shows the date message
// (overload with Dialogs) as ParseThaiDate does: day codes then count from ZeroDate(), month codes give
// the text back unchanged.
QString DueDate(const QString& dateText, const QString& creditCode, Dialogs& dialogs);
QString DueDate(const QString& dateText, const QString& creditCode);

// Last day of a warranty of term `termCode` that starts on `dateText` ("N ว." days, "N ด." months,
// "N ป." years; empty or unknown codes give the date itself). Messages as DueDate; month and year codes
// also refuse a day 00.
QString WarrantyEnd(const QString& dateText, const QString& termCode, Dialogs& dialogs);
QString WarrantyEnd(const QString& dateText, const QString& termCode);

// True when the text is a number (see ParseNumber); otherwise shows kMsgNumberInvalid and gives false.
bool CheckNumber(const QString& text, Dialogs& dialogs);

// The trimmed text with "0"s in front up to `length` characters; empty stays empty, longer stays as is.
QString ZeroPad(const QString& text, int length);

// A time of day with one "0" in front unless it is 8 characters long: "9:05:07" -> "09:05:07".
QString PadTime(const QString& text);
