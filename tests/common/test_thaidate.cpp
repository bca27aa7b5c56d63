/*
 * Checks dates written as dd/mm/yyyy in the Buddhist era, and the codes that move them to a due
 * date or a warranty end. A date passes from text through the parser or the validity check into
 * day, month or year arithmetic and back to text. Day codes and month codes take different routes,
 * so they treat bad dates differently, and the tables spell out both. The functions that can show
 * a message also have a quiet overload, which must give the same result. The last tests cover
 * small helpers for numbers, padding and times.
 */
#include "Fakes.h"
#include "TestMain.h"
#include "common/ThaiDate.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestThaiDate final : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void isValid_data();
    void isValid();
    void monthBounds_data();
    void monthBounds();
    void codeLists();
    void everyCodeIsUnderstood();
    void dueDate_data();
    void dueDate();
    void warrantyEnd_data();
    void warrantyEnd();
    void checkNumber_data();
    void checkNumber();
    void zeroPad_data();
    void zeroPad();
    void padTime_data();
    void padTime();
};

void TestThaiDate::format_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // The era is 543 years ahead: 2024 + 543 = 2567.
    QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "05/03/2567";
    QTest::newRow("year end") << QDate(2000, 12, 31) << "31/12/2543";
    QTest::newRow("day after zero date") << QDate(1899, 12, 31) << "31/12/2442";
    // The zero date, 30 December 1899, means no date and shows as blanks, just as a null QDate
    // does. The row above shows that the very next day is already an ordinary date.
    QTest::newRow("zero date") << ZeroDate() << kEmptyDateText;
    QTest::newRow("null date") << QDate() << kEmptyDateText;
    QTest::newRow("first year of the era") << QDate(-542, 1, 1) << "01/01/0001";
    QTest::newRow("last year of four digits") << QDate(9456, 12, 31) << "31/12/9999";
    // 9457 + 543 = 10000 no longer fits four digits, so the blank text is shown instead of a
    // longer one.
    QTest::newRow("five-digit year") << QDate(9457, 1, 1) << kEmptyDateText;
}

void TestThaiDate::format()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(FormatThaiDate(date), expected);
    // Fixes the constant itself, since the rows above only compare against it by name: ten
    // characters, the width of a full date.
    QCOMPARE(kEmptyDateText, u"  /  /    "_s);
}

void TestThaiDate::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("message"); // empty when none
    QTest::newRow("leap day") << "29/02/2567" << QDate(2024, 2, 29) << "";
    QTest::newRow("blanks around") << " 05/03/2567 " << QDate(2024, 3, 5) << "";
    // This is the zero date written out, and it is accepted. The returned date alone therefore
    // does not tell a failure; the message or the ok flag does.
    QTest::newRow("zero date text") << "30/12/2442" << ZeroDate() << "";
    // 2566 - 543 = 2023 is no leap year.
    QTest::newRow("no 29 February") << "29/02/2566" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("31 April") << "31/04/2567" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("day 00") << "00/04/2567" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("month 13") << "05/13/2567" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("letters") << "ab/cd/efgh" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("dashes") << "05-03-2567" << ZeroDate() << kMsgDateInvalid;
    QTest::newRow("year before 1") << "01/01/0000" << ZeroDate() << kMsgDateInvalid;
    // A wrong length after trimming, too short or too long, is reported as incomplete. Ten
    // characters that make no date are reported as invalid.
    QTest::newRow("nine characters") << "5/03/2567" << ZeroDate() << kMsgDateIncomplete;
    QTest::newRow("empty") << "" << ZeroDate() << kMsgDateIncomplete;
    QTest::newRow("empty date text") << kEmptyDateText << ZeroDate() << kMsgDateIncomplete;
    QTest::newRow("too long") << "05/03/25670" << ZeroDate() << kMsgDateIncomplete;
}

void TestThaiDate::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QFETCH(QString, message);
    FakeDialogs dialogs;
    QCOMPARE(ParseThaiDate(text, dialogs), expected);
    QCOMPARE(dialogs.shown, message.isEmpty() ? QStringList() : QStringList{u"info: "_s + message});
    // Preset to the opposite of what is expected, so the parser has to write the flag on success
    // and on failure alike.
    bool ok = !message.isEmpty();
    QCOMPARE(ParseThaiDate(text, &ok), expected);
    QCOMPARE(ok, message.isEmpty());
}

void TestThaiDate::isValid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("leap 2567") << "29/02/2567" << true;
    QTest::newRow("leap 2563") << "29/02/2563" << true;
    QTest::newRow("not leap 2566") << "29/02/2566" << false;
    QTest::newRow("not leap 2544") << "29/02/2544" << false;
    QTest::newRow("28 February") << "28/02/2566" << true;
    // 2443 is 1900, which is divisible by 4 and so passes here, although the real calendar has no
    // such day.
    QTest::newRow("leap rule only: 1900") << "29/02/2443" << true;
    QTest::newRow("31 April") << "31/04/2567" << false;
    QTest::newRow("30 April") << "30/04/2567" << true;
    QTest::newRow("31 December") << "31/12/2567" << true;
    QTest::newRow("32 January") << "32/01/2567" << false;
    // Only an upper limit holds for the day, so 00 passes, whereas ParseThaiDate refuses it. The
    // month needs both limits, as the next row shows.
    QTest::newRow("day 00") << "00/04/2567" << true;
    QTest::newRow("month 00") << "01/00/2567" << false;
    QTest::newRow("month 13") << "01/13/2567" << false;
    QTest::newRow("blanks around") << " 05/03/2567 " << true;
    QTest::newRow("nine characters") << "5/03/2567" << false;
    QTest::newRow("letters in day") << "ab/03/2567" << false;
    QTest::newRow("letters in year") << "05/03/25x7" << false;
    // Ten characters with the slashes in place, and "+5" and "-3" would convert to integers, so
    // the digits themselves must be checked.
    QTest::newRow("signs") << "+5/-3/2567" << false;
    QTest::newRow("Thai digits") << u"๐๕/๐๓/๒๕๖๗"_s << false;
    QTest::newRow("dashes") << "05-03-2567" << false;
    QTest::newRow("dots") << "05.03.2567" << false;
    QTest::newRow("empty date text") << kEmptyDateText << false;
}

void TestThaiDate::isValid()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidThaiDate(text), valid);
}

void TestThaiDate::monthBounds_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("January") << 1 << 2567 << QDate(2024, 1, 1) << QDate(2024, 1, 31);
    QTest::newRow("February leap") << 2 << 2567 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("February") << 2 << 2566 << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("April") << 4 << 2567 << QDate(2024, 4, 1) << QDate(2024, 4, 30);
    QTest::newRow("December") << 12 << 2567 << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // The leap rule names 29 February 1900, which the calendar lacks: the last real day.
    QTest::newRow("February 1900") << 2 << 2443 << QDate(1900, 2, 1) << QDate(1900, 2, 28);
    // A month outside 1 to 12 gives null dates, not the zero date.
    QTest::newRow("month 0") << 0 << 2567 << QDate() << QDate();
    QTest::newRow("month 13") << 13 << 2567 << QDate() << QDate();
}

void TestThaiDate::monthBounds()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QCOMPARE(MonthStart(month, year), start);
    QCOMPARE(MonthEnd(month, year), end);
}

void TestThaiDate::codeLists()
{
    // Compared as whole lists, so order and spelling count, including the blank before the unit.
    // In the codes ว. stands for days, ด. for months and ป. for years.
    QCOMPARE(CreditTermCodes(),
             (QStringList{u"สด"_s, u"3 ว."_s, u"7 ว."_s, u"15 ว."_s, u"30 ว."_s, u"45 ว."_s, u"60 ว."_s, u"90 ว."_s,
                          u"120 ว."_s, u"0 ด."_s, u"1 ด."_s, u"2 ด."_s, u"3 ด."_s, u"4 ด."_s, u"5 ด."_s, u"6 ด."_s}));
    // The empty code means no warranty. The list leaves out 15 and 60 days, which credit terms
    // have, and adds 180 days and the years.
    QCOMPARE(WarrantyTermCodes(), (QStringList{u""_s, u"3 ว."_s, u"7 ว."_s, u"30 ว."_s, u"45 ว."_s, u"90 ว."_s,
                                               u"120 ว."_s, u"180 ว."_s, u"1 ด."_s, u"2 ด."_s, u"3 ด."_s, u"4 ด."_s,
                                               u"5 ด."_s, u"6 ด."_s, u"1 ป."_s, u"2 ป."_s, u"3 ป."_s}));
}

// Every code that a list offers moves a mid-month date, except cash and no warranty.
void TestThaiDate::everyCodeIsUnderstood()
{
    // The date must not be a month end: "0 ด." moves to the last day of the same month, here
    // 30/06/2567, and from a month end it would look like a code that is not understood.
    const QString d = u"15/06/2567"_s;
    for (const QString& code : CreditTermCodes())
        QVERIFY2((DueDate(d, code) == d) == (code == u"สด"_s), qPrintable(code));
    for (const QString& code : WarrantyTermCodes())
        QVERIFY2((WarrantyEnd(d, code) == d) == code.isEmpty(), qPrintable(code));
    // These two are not offered in the warranty list but still have to work.
    QVERIFY(WarrantyEnd(d, u"15 ว."_s) != d);
    QVERIFY(WarrantyEnd(d, u"60 ว."_s) != d);
}

void TestThaiDate::dueDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // The message defaults to none, so a row states one only where the date is bad.
    const auto row = [](const char* name, const QString& d, const QString& c, const QString& e,
                        const QString& m = QString()) { QTest::newRow(name) << d << c << e << m; };
    row("cash", u"31/01/2567"_s, u"สด"_s, u"31/01/2567"_s);
    // Every day code from the end of January of a leap year, and from the end of a year.
    const QStringList fromJan{u"03/02/2567"_s, u"07/02/2567"_s, u"15/02/2567"_s, u"01/03/2567"_s,
                              u"16/03/2567"_s, u"31/03/2567"_s, u"30/04/2567"_s, u"30/05/2567"_s};
    const QStringList fromDec{u"03/01/2567"_s, u"07/01/2567"_s, u"15/01/2567"_s, u"30/01/2567"_s,
                              u"14/02/2567"_s, u"29/02/2567"_s, u"30/03/2567"_s, u"29/04/2567"_s};
    // fromJan and fromDec run parallel to this list by index, so a new code needs an entry in all
    // three. For example, 31 January plus 30 days passes the 29 days of February and ends on
    // 01/03/2567.
    const QList<int> days{3, 7, 15, 30, 45, 60, 90, 120};
    for (int i = 0; i < days.size(); ++i) {
        const QString code = QString::number(days[i]) + u" ว."_s;
        QTest::addRow("31 Jan %s", qPrintable(code)) << u"31/01/2567"_s << code << fromJan[i] << QString();
        QTest::addRow("31 Dec %s", qPrintable(code)) << u"31/12/2566"_s << code << fromDec[i] << QString();
    }
    // Every month code: the last day of the month N months on, February by the leap rule.
    const QStringList monthsFromJan{u"31/01/2567"_s, u"29/02/2567"_s, u"31/03/2567"_s, u"30/04/2567"_s,
                                    u"31/05/2567"_s, u"30/06/2567"_s, u"31/07/2567"_s};
    const QStringList monthsFromSep{u"30/09/2567"_s, u"31/10/2567"_s, u"30/11/2567"_s, u"31/12/2567"_s,
                                    u"31/01/2568"_s, u"28/02/2568"_s, u"31/03/2568"_s};
    // n is both the number in the code and the index of the expected date. From 30 September, one
    // month gives 31/10 and not 30/10, and five months give 28/02/2568, as 2025 is no leap year.
    for (int n = 0; n <= 6; ++n) {
        const QString code = QString::number(n) + u" ด."_s;
        QTest::addRow("31 Jan %s", qPrintable(code)) << u"31/01/2567"_s << code << monthsFromJan[n] << QString();
        QTest::addRow("30 Sep %s", qPrintable(code)) << u"30/09/2567"_s << code << monthsFromSep[n] << QString();
    }
    // Counting past December has to carry into the year before the length of February is looked
    // up.
    row("Dec to Feb of a leap year", u"31/12/2566"_s, u"2 ด."_s, u"29/02/2567"_s);
    // The leap rule is "divisible by 4" alone: 2100 (2643) has a 29 February here.
    row("Feb 2100 by the leap rule", u"31/01/2643"_s, u"1 ด."_s, u"29/02/2643"_s);
    // A code outside the credit list returns the date unchanged and without a message.
    row("not a day code", u"31/01/2567"_s, u"5 ว."_s, u"31/01/2567"_s);
    row("not a month code", u"31/01/2567"_s, u"7 ด."_s, u"31/01/2567"_s);
    row("warranty code", u"31/01/2567"_s, u"1 ป."_s, u"31/01/2567"_s);
    row("empty code", u"31/01/2567"_s, u""_s, u"31/01/2567"_s);
    // Codes are matched as exact text, not read as a number and a unit, so a leading zero, a sign
    // or a lost blank makes them unknown.
    row("code with leading zero", u"31/01/2567"_s, u"03 ว."_s, u"31/01/2567"_s);
    row("code with sign", u"31/01/2567"_s, u"+1 ด."_s, u"31/01/2567"_s);
    row("code without blank", u"31/01/2567"_s, u"1ด."_s, u"31/01/2567"_s);
    // No date is not an error: even with a valid code the text comes back as it was, and nothing
    // is shown.
    row("empty date", u""_s, u"30 ว."_s, u""_s);
    row("empty date text", kEmptyDateText, u"1 ด."_s, kEmptyDateText);
    // A bad date: the message, then the zero date plus the days, as the screens have always shown.
    row("bad date, days", u"5/1/2567"_s, u"30 ว."_s, u"29/01/2443"_s, kMsgDateIncomplete);
    // The parser answers with the zero date, 30/12/2442, and seven days on from there is
    // 06/01/2443.
    row("no such day, days", u"31/02/2567"_s, u"7 ว."_s, u"06/01/2443"_s, kMsgDateInvalid);
    // Month arithmetic takes what IsValidThaiDate takes; anything else is reported and left as it was.
    row("day 00, months", u"00/01/2567"_s, u"1 ด."_s, u"29/02/2567"_s);
    // A refused date comes back untouched here, unlike in the day rows above. The day 00 passes
    // one row earlier because only the month and the year enter into the result.
    row("no such day, months", u"31/02/2567"_s, u"1 ด."_s, u"31/02/2567"_s, kMsgDateInvalid);
    row("letters, months", u"ab/cd/2567"_s, u"1 ด."_s, u"ab/cd/2567"_s, kMsgDateInvalid);
    row("dashes, months", u"31-01-2567"_s, u"1 ด."_s, u"31-01-2567"_s, kMsgDateInvalid);
    // The message follows the length, as in ParseThaiDate: nine characters are incomplete, ten bad
    // ones invalid.
    row("short, months", u"1/01/2567"_s, u"1 ด."_s, u"1/01/2567"_s, kMsgDateIncomplete);
}

namespace {

// Both overloads of a term function on the current row: the result, and the message shown (if any).
template <typename WithDialogs, typename Quiet> void checkTerm(WithDialogs withDialogs, Quiet quiet)
{
    // The macro reads the current row of the running test, so it works from a helper as long as
    // both tables use these four column names. A failing QCOMPARE returns from this helper only,
    // so the test functions do nothing after calling it.
    QFETCH(QString, date);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    FakeDialogs dialogs;
    QCOMPARE(withDialogs(date, code, dialogs), expected);
    QCOMPARE(dialogs.shown, message.isEmpty() ? QStringList() : QStringList{u"info: "_s + message});
    // The overload without dialogs must come to the same text, for bad dates too.
    QCOMPARE(quiet(date, code), expected);
}

} // namespace

void TestThaiDate::dueDate()
{
    // Both overloads share one name, so the template could not tell which is meant without the
    // full parameter list.
    checkTerm(qOverload<const QString&, const QString&, Dialogs&>(&DueDate),
              qOverload<const QString&, const QString&>(&DueDate));
}

void TestThaiDate::warrantyEnd_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const QString& d, const QString& c, const QString& e,
                        const QString& m = QString()) { QTest::newRow(name) << d << c << e << m; };
    // Worked examples.
    row("15 Mar 1 month", u"15/03/2567"_s, u"1 ด."_s, u"14/04/2567"_s);
    // The end is the last day covered, one day before the same day of the next month: 1 April less
    // one day is 31 March.
    row("1 Mar 1 month", u"01/03/2567"_s, u"1 ด."_s, u"31/03/2567"_s);
    row("1 Dec 1 month", u"01/12/2567"_s, u"1 ด."_s, u"31/12/2567"_s);
    // From day 28 on, the result is the last day of the target month: 30/04, not 27/04.
    row("28 Mar 1 month", u"28/03/2567"_s, u"1 ด."_s, u"30/04/2567"_s);
    row("31 Jan 1 month", u"31/01/2567"_s, u"1 ด."_s, u"29/02/2567"_s);
    // Years do not lose a day as months do: 5 March stays 5 March. Of the two rows below, 1
    // January steps back to 31 December, and 29 February ends on the 28th, as 2568 is no leap
    // year.
    row("5 Mar 1 year", u"05/03/2567"_s, u"1 ป."_s, u"05/03/2568"_s);
    row("1 Jan 1 year", u"01/01/2567"_s, u"1 ป."_s, u"31/12/2567"_s);
    row("29 Feb 1 year", u"29/02/2567"_s, u"1 ป."_s, u"28/02/2568"_s);
    // The first day counts as covered, so 7 days from the 10th end on 10 + 7 - 1 = 16.
    row("10 Mar 7 days", u"10/03/2567"_s, u"7 ว."_s, u"16/03/2567"_s);
    // Every day code from the end of January of a leap year and from the end of a year.
    const QStringList fromJan{u"02/02/2567"_s, u"06/02/2567"_s, u"14/02/2567"_s, u"29/02/2567"_s, u"15/03/2567"_s,
                              u"30/03/2567"_s, u"29/04/2567"_s, u"29/05/2567"_s, u"28/07/2567"_s};
    const QStringList fromDec{u"02/01/2567"_s, u"06/01/2567"_s, u"14/01/2567"_s, u"29/01/2567"_s, u"13/02/2567"_s,
                              u"28/02/2567"_s, u"29/03/2567"_s, u"28/04/2567"_s, u"27/06/2567"_s};
    // Parallel to fromJan and fromDec by index. Each expected date is one day earlier than DueDate
    // gives for the same code: 30 days from 31 January end on 29/02, not 01/03.
    const QList<int> days{3, 7, 15, 30, 45, 60, 90, 120, 180};
    for (int i = 0; i < days.size(); ++i) {
        const QString code = QString::number(days[i]) + u" ว."_s;
        QTest::addRow("31 Jan %s", qPrintable(code)) << u"31/01/2567"_s << code << fromJan[i] << QString();
        QTest::addRow("31 Dec %s", qPrintable(code)) << u"31/12/2566"_s << code << fromDec[i] << QString();
    }
    // Every month code from a month end (day 31), a first of the month and a 28th.
    const QStringList from31Jan{u"29/02/2567"_s, u"31/03/2567"_s, u"30/04/2567"_s,
                                u"31/05/2567"_s, u"30/06/2567"_s, u"31/07/2567"_s};
    // Three months from 1 December reach 1 March 2568, and the day before it is 28/02/2568, the
    // third entry.
    const QStringList from1Dec{u"31/12/2567"_s, u"31/01/2568"_s, u"28/02/2568"_s,
                               u"31/03/2568"_s, u"30/04/2568"_s, u"31/05/2568"_s};
    const QStringList from28Dec{u"31/01/2567"_s, u"29/02/2567"_s, u"31/03/2567"_s,
                                u"30/04/2567"_s, u"31/05/2567"_s, u"30/06/2567"_s};
    // Starts at 1, since "0 ด." is a credit code and no warranty code; hence the index n - 1.
    for (int n = 1; n <= 6; ++n) {
        const QString code = QString::number(n) + u" ด."_s;
        QTest::addRow("31 Jan %s", qPrintable(code)) << u"31/01/2567"_s << code << from31Jan[n - 1] << QString();
        QTest::addRow("1 Dec %s", qPrintable(code)) << u"01/12/2567"_s << code << from1Dec[n - 1] << QString();
        QTest::addRow("28 Dec %s", qPrintable(code)) << u"28/12/2566"_s << code << from28Dec[n - 1] << QString();
    }
    // Days 29 and 30 do not exist in every February, and here the end-of-month rule settles them
    // without spilling into March.
    row("29 Jan to short February", u"29/01/2566"_s, u"1 ด."_s, u"28/02/2566"_s);
    row("30 Jan to leap February", u"30/01/2567"_s, u"1 ด."_s, u"29/02/2567"_s);
    row("31 Mar to April", u"31/03/2567"_s, u"1 ด."_s, u"30/04/2567"_s);
    row("31 Aug 6 months", u"31/08/2567"_s, u"6 ด."_s, u"28/02/2568"_s);
    // The smallest day that steps back within the same month: 02/02 less one day is 01/02.
    row("2 Jan 1 month", u"02/01/2567"_s, u"1 ด."_s, u"01/02/2567"_s);
    // Year codes.
    row("29 Feb 2 years", u"29/02/2567"_s, u"2 ป."_s, u"28/02/2569"_s);
    row("29 Feb 3 years", u"29/02/2567"_s, u"3 ป."_s, u"28/02/2570"_s);
    // 2643 is 2100, a leap year by the rule of four alone, so this day appears in the text
    // although QDate does not have it.
    row("31 Jan 2100 by the leap rule", u"31/01/2643"_s, u"1 ด."_s, u"29/02/2643"_s);
    row("1 Jan 3 years", u"01/01/2567"_s, u"3 ป."_s, u"31/12/2569"_s);
    row("31 Dec 3 years", u"31/12/2567"_s, u"3 ป."_s, u"31/12/2570"_s);
    // Codes outside the list that WarrantyEnd still reads, and others it leaves.
    row("15 days", u"10/03/2567"_s, u"15 ว."_s, u"24/03/2567"_s);
    // 10 March plus 59 days: 21 to the end of March, 30 for April and 8 into May.
    row("60 days", u"10/03/2567"_s, u"60 ว."_s, u"08/05/2567"_s);
    row("no warranty", u"10/03/2567"_s, u""_s, u"10/03/2567"_s);
    // Like DueDate, an unknown code leaves the date alone and shows nothing. The zero months and
    // cash below are credit codes and count as unknown here.
    row("5 days", u"10/03/2567"_s, u"5 ว."_s, u"10/03/2567"_s);
    row("0 months", u"10/03/2567"_s, u"0 ด."_s, u"10/03/2567"_s);
    row("4 years", u"10/03/2567"_s, u"4 ป."_s, u"10/03/2567"_s);
    row("cash", u"10/03/2567"_s, u"สด"_s, u"10/03/2567"_s);
    row("empty date", u""_s, u"1 ด."_s, u""_s);
    // Bad dates: day codes go through the date parser; month and year arithmetic need a real day.
    row("bad date, days", u"10/3/2567"_s, u"7 ว."_s, u"05/01/2443"_s, kMsgDateIncomplete);
    // DueDate takes day 00 for a month code, but this result depends on the starting day, so the
    // day must exist. The refused date is returned as it was, with the message.
    row("day 00, months", u"00/04/2567"_s, u"1 ด."_s, u"00/04/2567"_s, kMsgDateInvalid);
    row("letters, years", u"aa/04/2567"_s, u"1 ป."_s, u"aa/04/2567"_s, kMsgDateInvalid);
    row("month 13, months", u"15/13/2567"_s, u"1 ด."_s, u"15/13/2567"_s, kMsgDateInvalid);
    row("31 April, months", u"31/04/2567"_s, u"1 ด."_s, u"31/04/2567"_s, kMsgDateInvalid);
    // A year code checks the date as strictly as a month code, although it leaves the month
    // unchanged.
    row("30 February, years", u"30/02/2567"_s, u"1 ป."_s, u"30/02/2567"_s, kMsgDateInvalid);
    row("code with leading zero", u"10/03/2567"_s, u"07 ว."_s, u"10/03/2567"_s);
}

void TestThaiDate::warrantyEnd()
{
    checkTerm(qOverload<const QString&, const QString&, Dialogs&>(&WarrantyEnd),
              qOverload<const QString&, const QString&>(&WarrantyEnd));
}

void TestThaiDate::checkNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("decimal") << "12.5" << true;
    QTest::newRow("blanks") << " 3 " << true;
    QTest::newRow("negative") << "-1" << true;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    // A grouping comma makes the text invalid here, as it does in ParseNumber.
    QTest::newRow("grouped") << "1,000" << false;
}

void TestThaiDate::checkNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    FakeDialogs dialogs;
    QCOMPARE(CheckNumber(text, dialogs), ok);
    // Exactly one message for a bad number and none for a good one; the blank at its end is part
    // of the text.
    QCOMPARE(dialogs.shown, ok ? QStringList() : QStringList{u"info: ตัวเลข...ไม่ถูกต้อง "_s});
}

void TestThaiDate::zeroPad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pads") << "12" << 6 << "000012";
    // The length is a minimum: longer text is never cut.
    QTest::newRow("longer unchanged") << "1234567" << 6 << "1234567";
    QTest::newRow("exact") << "123456" << 6 << "123456";
    QTest::newRow("trims") << " 12 " << 6 << "000012";
    // Empty text stays empty instead of becoming 000000, and blanks count as empty because
    // trimming comes first.
    QTest::newRow("empty") << "" << 6 << "";
    QTest::newRow("blank") << "   " << 6 << "";
}

void TestThaiDate::zeroPad()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(ZeroPad(text, length), expected);
}

void TestThaiDate::padTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Seven characters lack the first digit of the hour and get a zero in front, so times of day
    // also sort correctly as text.
    QTest::newRow("one-digit hour") << "9:05:07"
                                    << "09:05:07";
    QTest::newRow("eight characters") << "19:05:07"
                                      << "19:05:07";
}

void TestThaiDate::padTime()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PadTime(text), expected);
}

KORVANE_TEST_CLASS(TestThaiDate)
#include "test_thaidate.moc"
