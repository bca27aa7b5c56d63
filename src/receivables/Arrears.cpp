/*
 * Turns the negative month amounts in pay into a picture of who owes what and how late it is. Both
 * owedMonths and build run a query through readOwed, which dates each month, prices its lateness
 * with lateCharge and sorts the months by house. build then sums the houses into a Ladder, and
 * writeCsv and report work from that Ladder alone, without the database. The Settings that steer
 * the charge come from an INI file: save refuses values that check rejects, while load pulls
 * out-of-range values back into range.
 */
#include "receivables/Arrears.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/Paths.h"
#include "common/ThaiDate.h"
#include "data/Sql.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace Arrears {
namespace {

QString pctText(double v)
{
    return QString::number(v, 'g', 10);
}

// The share of a year that the days after `from` up to and including `to` make, each day counted in its
// own year (1/366 of a leap year).
double yearsBetween(const QDate& from, const QDate& to)
{
    // Each pass covers the days that fall in one calendar year. From 30 Nov 2023 to 31 Jan 2024 it
    // adds 31/365 for December and then 31/366 for January. When `to` is not after `from` the loop
    // does not run and the result is 0.
    double years = 0;
    QDate a = from;
    while (a < to) {
        // The year is taken from the first day counted, not from `a`. With `a` on 31 December, its
        // own year end would be `a` again and the loop would not move on.
        const QDate first = a.addDays(1);
        const QDate b = std::min(to, QDate(first.year(), 12, 31));
        years += static_cast<double>(a.daysTo(b)) / first.daysInYear();
        a = b;
    }
    return years;
}

// The whole months after a due date (a month's last day) up to `today`: the last day of a later month
// reached counts one.
int wholeMonthsAfter(const QDate& due, const QDate& today)
{
    // Needs a valid due date, which lateCharge checks before it calls. Due 31 Jan 2024 and today
    // 30 Mar 2024 gives 1: 29 February is reached, 31 March is not.
    int n = 0;
    while (true) {
        // Counted from the due date in each pass, not from the month before, so a short month on
        // the way cannot shift the later ones.
        const QDate next = due.addMonths(n + 1);
        // addMonths keeps the day number, so 29 February plus one month is 29 March; the step is
        // stretched to 31 March, the real month end.
        const QDate end(next.year(), next.month(), next.daysInMonth());
        if (end > today)
            return n;
        ++n;
    }
}

// A value as QSettings reads it back from a quoted INI value: backslash, quote and line break escaped.
QString quotedIniText(const QString& text)
{
    QString t = text;
    // With the carriage returns gone, a CR LF pair is stored as a single line break.
    t.remove(QLatin1Char('\r'));
    // Backslashes must be doubled before the other replacements. Done later, this would also
    // double the backslashes that those put in front of quotes and line breaks.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

// The order is the reminder level: index 0 is the first reminder, 1 the second, 2 the final notice
// that warns of suspended services. load starts from these and replaces the ones the file holds.
std::array<QString, kReminderLevels> defaultReminderTexts()
{
    return {QStringLiteral("สำนักงานขอเรียนให้ทราบว่า ท่านยังค้างชำระค่าส่วนกลางตามรายการด้านล่างนี้ "
                           "จึงขอความกรุณาชำระภายในวันที่กำหนด หากท่านชำระแล้ว ขออภัยมา ณ ที่นี้"),
            QStringLiteral("สำนักงานได้แจ้งเตือนท่านแล้วครั้งหนึ่ง แต่ยังไม่ได้รับชำระค่าส่วนกลางตามรายการด้านล่างนี้ "
                           "จึงขอให้ท่านชำระภายในวันที่กำหนด"),
            QStringLiteral("หนังสือเตือนครั้งสุดท้าย : หากท่านไม่ชำระค่าส่วนกลางตามรายการด้านล่างนี้ภายในวันที่กำหนด "
                           "สำนักงานจำเป็นต้องระงับการให้บริการส่วนกลางตามข้อบังคับ")};
}

int suspendAfterMonths(const Settings& s)
{
    // A negative number counts as not set, just as 0 does.
    if (s.suspendAfter > 0)
        return s.suspendAfter;
    return s.kind == EstateKind::Condominium ? 6 : 3;
}

QString check(const Settings& s)
{
    // The same range that load clamps to, so a value accepted here comes back unchanged.
    if (s.suspendAfter < 0 || s.suspendAfter > 120)
        return QStringLiteral("จำนวนเดือนที่ค้างชำระก่อนระงับบริการต้องอยู่ระหว่าง 0 ถึง 120 เดือน ...");
    // Written as "not at least 0" so that NaN is refused too; a plain "below 0" test would let it
    // pass.
    if (!(s.rate >= 0) || !(s.rateAfterSix >= 0))
        return QStringLiteral("อัตราค่าปรับชำระล่าช้าต้องไม่ติดลบ ...");
    // The caps bind a condominium alone; a housing estate may store any rate that is not negative.
    // A rate equal to the cap passes: 12 is accepted, 12.5 is not.
    if (s.kind == EstateKind::Condominium) {
        if (s.rate > kCondoNormalCap)
            return QStringLiteral("อาคารชุด : อัตราค่าปรับชำระล่าช้าต้องไม่เกินร้อยละ %1 ต่อปี ...").arg(pctText(kCondoNormalCap));
        if (s.rateAfterSix > kCondoAfterSixCap)
            return QStringLiteral("อาคารชุด : อัตราค่าปรับเมื่อค้างชำระเกิน 6 เดือนต้องไม่เกินร้อยละ %1 ต่อปี ...")
                .arg(pctText(kCondoAfterSixCap));
    }
    return {};
}

QString settingsFile(const QString& appPath)
{
    return dataFile(appPath, QStringLiteral("arrears.ini"));
}

Settings load(const QString& appPath)
{
    Settings s;
    // Set before the file is looked at, so that a missing file, or a file without some of the
    // reminder keys, still yields a text for each level.
    s.reminderText = defaultReminderTexts();
    const QString path = settingsFile(appPath);
    if (!QFileInfo::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Arrears"));
    // Any other word, or no key at all, reads as a housing estate. The basis below works the same
    // way and falls back to days.
    s.kind = ini.value(QStringLiteral("kind")).toString() == QLatin1String("condominium") ? EstateKind::Condominium
                                                                                          : EstateKind::HousingEstate;
    // A missing or unreadable number becomes 0 and a negative one is raised to 0, which means no
    // charge.
    s.rate = std::max(0.0, ini.value(QStringLiteral("rate")).toDouble());
    // Without a key of its own the later rate follows the normal one: a file that holds only
    // rate=10 charges 10 percent before and after the six months.
    s.rateAfterSix = std::max(0.0, ini.value(QStringLiteral("rate_after_six"), s.rate).toDouble());
    s.basis = ini.value(QStringLiteral("basis")).toString() == QLatin1String("month") ? ChargeBasis::ByMonth
                                                                                      : ChargeBasis::ByDay;
    s.suspendAfter = std::clamp(ini.value(QStringLiteral("suspend_after")).toInt(), 0, 120);
    for (int i = 0; i < kReminderLevels; ++i) {
        const QString key = QStringLiteral("reminder%1").arg(i + 1);
        // Tests for the key, not for text, so a reminder that was stored empty stays empty and
        // does not turn back into the default.
        if (ini.contains(key))
            s.reminderText[static_cast<size_t>(i)] = ini.value(key).toString();
    }
    // A file edited by hand past the caps charges no more than the Act allows.
    if (s.kind == EstateKind::Condominium) {
        s.rate = std::min(s.rate, kCondoNormalCap);
        s.rateAfterSix = std::min(s.rateAfterSix, kCondoAfterSixCap);
    }
    return s;
}

bool save(const QString& appPath, const Settings& s, QString* error)
{
    // Checked before anything is opened, so refused settings leave the stored file as it was.
    const QString problem = check(s);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Written by hand so that the file is replaced whole; QSettings reads it back (UTF-8, quoted values).
    QString text =
        QStringLiteral("[Arrears]\nkind=%1\nrate=%2\nrate_after_six=%3\nbasis=%4\nsuspend_after=%5\n")
            .arg(s.kind == EstateKind::Condominium ? QStringLiteral("condominium") : QStringLiteral("housing_estate"),
                 pctText(s.rate), pctText(s.rateAfterSix),
                 s.basis == ChargeBasis::ByMonth ? QStringLiteral("month") : QStringLiteral("day"))
            .arg(s.suspendAfter);
    // The keys count from 1 while the array counts from 0; load builds the same names, and the two
    // must change together.
    for (int i = 0; i < kReminderLevels; ++i) {
        // The letter's text goes in with the last arg call, so a "%1" typed in a letter is stored
        // as it stands and not filled in as a placeholder.
        text += QStringLiteral("reminder%1=%2\n").arg(i + 1).arg(quotedIniText(s.reminderText[static_cast<size_t>(i)]));
    }
    // QSaveFile writes to a temporary file and puts it in place at commit. Leaving early, on a
    // failed open or write, keeps the former settings.
    QSaveFile file(settingsFile(appPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("บันทึกการตั้งค่าค่าปรับชำระล่าช้าไม่ได้ : %1").arg(settingsFile(appPath));
        return false;
    }
    return true;
}

QDate dueDate(int buddhistYear, int month)
{
    return MonthEnd(month, buddhistYear);
}

double lateCharge(double amount, const QDate& due, const QDate& today, const Settings& s)
{
    // "Not above 0" also stops a NaN amount. The charge is skipped for lack of a rate only when
    // both rates are 0: with a normal rate of 0 and a later rate of 15, a month starts to cost
    // once the six months have passed.
    if (!(amount > 0) || !due.isValid() || today <= due || (s.rate <= 0 && s.rateAfterSix <= 0))
        return 0;
    double yearsNormal = 0;
    double yearsLong = 0;
    if (s.basis == ChargeBasis::ByDay) {
        // Due 30 April, six months on is 30 October, and the boundary moves to 31 October. The
        // normal rate therefore runs to a month end, as it does when charging by month.
        const QDate six = due.addMonths(kLongOwedMonths);
        const QDate boundary(six.year(), six.month(), six.daysInMonth());
        // yearsBetween leaves out its start day and counts its end day. The boundary day thus
        // belongs to the normal rate, and the later stretch starts the day after with no day
        // counted twice.
        yearsNormal = yearsBetween(due, std::min(today, boundary));
        if (today > boundary)
            yearsLong = yearsBetween(boundary, today);
    } else {
        // For 1000 due 31 Jan 2024, with rates 12 and 20, on 30 Sep 2024: 8 whole months, of which
        // 6 run at 12 and 2 at 20. That is 1000 * (0.5 * 12 + 2/12 * 20) / 100 = 93.33.
        const int months = wholeMonthsAfter(due, today);
        yearsNormal = std::min(months, kLongOwedMonths) / 12.0;
        yearsLong = std::max(months - kLongOwedMonths, 0) / 12.0;
    }
    // Simple interest on the month's amount, with no charge on earlier charges. Both stretches are
    // added before the single rounding, so no satang is lost between them.
    return RoundMoney(amount * (yearsNormal * s.rate + yearsLong * s.rateAfterSix) / 100.0);
}

// The result doubles as an index into Ladder::groups, so the enum's order and kGroups must keep in
// step. These bounds are fixed and do not follow suspendAfterMonths: a house in ThreeToFive may
// already be open to suspension in a housing estate.
Group groupOf(int monthsOwed)
{
    if (monthsOwed <= 1)
        return Group::One;
    if (monthsOwed == 2)
        return Group::Two;
    if (monthsOwed < 6)
        return Group::ThreeToFive;
    return Group::SixOrMore;
}

// The report prints this text and also breaks its group bands on it, so no two groups may share a
// caption.
QString groupCaption(Group g)
{
    switch (g) {
    case Group::One:
        return QStringLiteral("ค้าง 1 เดือน");
    case Group::Two:
        return QStringLiteral("ค้าง 2 เดือน");
    case Group::ThreeToFive:
        return QStringLiteral("ค้าง 3 - 5 เดือน");
    case Group::SixOrMore:
        return QStringLiteral("ค้าง 6 เดือนขึ้นไป");
    }
    return {};
}

QString monthText(int buddhistYear, int month)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(buddhistYear);
}

namespace {

QString monthColumns()
{
    // Gives "p.m1_price,p.m2_price,..." up to month 12. The query must name pay as p, and readOwed
    // finds the months by their position, so their order matters.
    QStringList c;
    for (int k = 1; k <= 12; ++k)
        c << QStringLiteral("p.m%1_price").arg(k);
    return c.join(QLatin1Char(','));
}

// Reads the owed months of the rows a query over pay returns (house_no, period, m1..m12 price), by house.
bool readOwed(QSqlQuery& q, const QDate& today, const Settings& s, QMap<QString, QList<MonthOwed>>* out,
              QMap<QString, QString>* owners, QString* error)
{
    // Columns are read by position: 0 is the house, 1 the period, 2 to 13 the months and, where
    // the query has it, 14 the owner. A failed query leaves the maps untouched.
    if (!Sql::exec(q, error, "reading the debtor table for arrears"))
        return false;
    while (q.next()) {
        bool ok = false;
        // The period is handled as text and may carry blanks, hence the trim before it is turned
        // into a number.
        const int year = q.value(1).toString().trimmed().toInt(&ok);
        if (!ok || year < 2400 || year > 2800)
            continue; // a row whose year is not a Buddhist-era year has no months to date
        const QString house = q.value(0).toString();
        for (int k = 1; k <= 12; ++k) {
            const double v = q.value(1 + k).toDouble();
            // A NULL month reads as 0 and is passed over like a paid one. A month that starts
            // today is already owed, though its charge stays 0 until its due date has passed.
            if (!(v < 0) || MonthStart(k, year) > today)
                continue;
            const double amount = RoundMoney(-v);
            (*out)[house].append({year, k, amount, lateCharge(amount, dueDate(year, k), today, s)});
        }
        // Only the query in build has a fifteenth column. A house without a register row gives
        // NULL there, which becomes an empty owner.
        if (owners && q.record().count() > 14)
            (*owners)[house] = q.value(14).toString();
    }
    // Neither query asks for an order, so the years of a house may arrive mixed. Sorting here is
    // what makes the front of the list its oldest month.
    for (QList<MonthOwed>& months : *out)
        std::sort(months.begin(), months.end(), [](const MonthOwed& a, const MonthOwed& b) {
            return a.year != b.year ? a.year < b.year : a.month < b.month;
        });
    return true;
}

} // namespace

std::optional<QList<MonthOwed>> owedMonths(QSqlDatabase& db, const QString& houseNo, const QDate& today,
                                           const Settings& s, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT p.house_no, p.period, %1 FROM pay p WHERE p.house_no = :h").arg(monthColumns()));
    q.bindValue(QStringLiteral(":h"), houseNo);
    QMap<QString, QList<MonthOwed>> byHouse;
    // No owners map is passed, since this query stops at the twelfth month.
    if (!readOwed(q, today, s, &byHouse, nullptr, error))
        return std::nullopt;
    // A house that owes nothing gives an empty list; nullopt is kept for a failed read.
    return byHouse.value(houseNo);
}

std::optional<Ladder> build(QSqlDatabase& db, const Settings& s, const QDate& today, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The left join keeps a house that has debtor rows but is no longer in the register; an inner
    // join would drop its debt from the totals.
    q.prepare(QStringLiteral("SELECT p.house_no, p.period, %1, c.cust_name FROM pay p "
                             "LEFT JOIN customer c ON c.house_no = p.house_no")
                  .arg(monthColumns()));
    QMap<QString, QList<MonthOwed>> byHouse;
    QMap<QString, QString> owners;
    QString engineError;
    if (!readOwed(q, today, s, &byHouse, &owners, &engineError)) {
        // The engine's own text is not passed on here, unlike in owedMonths: the caller gets a
        // message fit to show to the user.
        if (error)
            *error = PrintoutSupport::readFailedMessage();
        return std::nullopt;
    }
    Ladder l;
    l.today = today;
    // QMap walks its keys in order, which gives each group its house-number order. The keys are
    // text, so "10" comes before "2".
    for (auto it = byHouse.cbegin(); it != byHouse.cend(); ++it) {
        // From here on a house has at least one month, which oldest() and the grouping below
        // depend on.
        if (it->isEmpty())
            continue;
        HouseArrears h;
        h.houseNo = it.key();
        h.owner = owners.value(it.key());
        h.months = *it;
        for (const MonthOwed& m : h.months) {
            h.amount += m.amount;
            h.charge += m.charge;
        }
        // Rounded again after the sum, because adding doubles can leave a tiny remainder even when
        // each month is exact to the satang.
        h.amount = RoundMoney(h.amount);
        h.charge = RoundMoney(h.charge);
        // With the default of 3 for a housing estate, a house owing 3 months is marked and one
        // owing 2 is not.
        h.mayBeSuspended = h.monthsOwed() >= suspendAfterMonths(s);
        GroupTotals& g = l.groups[static_cast<size_t>(groupOf(h.monthsOwed()))];
        g.months += h.monthsOwed();
        // Group and grand totals add the rounded house figures, so they agree with the sums of the
        // lines shown.
        g.amount = RoundMoney(g.amount + h.amount);
        g.charge = RoundMoney(g.charge + h.charge);
        l.houses += 1;
        l.months += h.monthsOwed();
        l.amount = RoundMoney(l.amount + h.amount);
        l.charge = RoundMoney(l.charge + h.charge);
        // Moved in last, because the totals above still read h; after this line it must not be
        // used.
        g.houses.append(std::move(h));
    }
    return l;
}

namespace {

void csvText(QByteArray& out, const QString& text)
{
    AppendCsvQuoted(out, text, '"');
}

void csvNumber(QByteArray& out, double v)
{
    // Two decimals with a point, no thousands separator and no quotes: 1234.5 becomes 1234.50.
    out += QByteArray::number(v, 'f', 2);
}

// Each field is a function that appends itself to the buffer, so quoted text, money and plain
// counts can stand in one list while the commas and the line end are handled here.
void csvLine(QByteArray& out, const QList<std::function<void(QByteArray&)>>& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        fields.at(i)(out);
    }
    out += "\r\n";
}

} // namespace

bool writeCsv(const Ladder& ladder, const QString& path, QString* error)
{
    QByteArray out;
    // The three helpers copy their value into the function they return, so a field does not depend
    // on how long its argument lives.
    const auto t = [](const QString& s) { return [s](QByteArray& o) { csvText(o, s); }; };
    const auto n = [](double v) { return [v](QByteArray& o) { csvNumber(o, v); }; };
    const auto i = [](int v) { return [v](QByteArray& o) { o += QByteArray::number(v); }; };
    csvLine(out, {t(QStringLiteral("กลุ่ม")), t(QStringLiteral("บ้านเลขที่")), t(QStringLiteral("เจ้าของ")),
                  t(QStringLiteral("จำนวนเดือน")), t(QStringLiteral("ค้างตั้งแต่")), t(QStringLiteral("ยอดค้าง")),
                  t(QStringLiteral("ค่าปรับล่าช้า")), t(QStringLiteral("ระงับบริการได้"))});
    // Follows the enum's order. A group without houses still gets its total line, with zeros.
    for (int gi = 0; gi < kGroups; ++gi) {
        const GroupTotals& g = ladder.groups[static_cast<size_t>(gi)];
        const QString caption = groupCaption(static_cast<Group>(gi));
        for (const HouseArrears& h : g.houses)
            csvLine(out, {t(caption), t(h.houseNo), t(h.owner), i(h.monthsOwed()),
                          t(monthText(h.oldest().year, h.oldest().month)), n(h.amount), n(h.charge),
                          t(h.mayBeSuspended ? QStringLiteral("ระงับได้") : QString())});
        // Empty texts fill the columns that have no total, so that each line keeps the heading's
        // eight fields.
        csvLine(out, {t(QStringLiteral("รวม ") + caption), t({}), t({}), i(g.months), t({}), n(g.amount), n(g.charge),
                      t({})});
    }
    csvLine(out, {t(QStringLiteral("รวมทั้งสิ้น")), t({}), t({}), i(ladder.months), t({}), n(ladder.amount),
                  n(ladder.charge), t({})});
    // QSaveFile does not create folders, so the folder is made first. If that fails, the open
    // below fails and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // A short write counts as a failure as well; without the commit, a file already at this path
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        if (error)
            *error = kMsgCsvNotSaved;
        return false;
    }
    return true;
}

std::shared_ptr<Report> report(const Ladder& ladder, QString* error)
{
    using namespace PrintoutSupport;
    ReportDefinition def;
    def.title = QStringLiteral("รายงานลูกหนี้ค้างชำระ");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);
    def.printDate = ladder.today;
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(ReportFont::pixelsToPoints(14));
    const ReportFont head = body.withBold();
    const double h = 5;
    const QString money = QStringLiteral("###,###,##0.00");

    // One row per house; each group's caption and totals are the group bands around its houses.
    ReportRowList rows;
    // Rows go in group by group, so the houses of one group lie together and its bands appear
    // once. A group without houses adds no row and so, unlike in the CSV, has no total.
    for (int gi = 0; gi < kGroups; ++gi) {
        const GroupTotals& g = ladder.groups[static_cast<size_t>(gi)];
        const QString caption = groupCaption(static_cast<Group>(gi));
        for (const HouseArrears& ha : g.houses)
            rows.append({{QStringLiteral("group"), caption},
                         {QStringLiteral("group_months"), g.months},
                         {QStringLiteral("group_amount"), g.amount},
                         {QStringLiteral("group_charge"), g.charge},
                         {QStringLiteral("house_no"), ha.houseNo},
                         {QStringLiteral("owner"), ha.owner},
                         {QStringLiteral("months"), ha.monthsOwed()},
                         {QStringLiteral("oldest"), monthText(ha.oldest().year, ha.oldest().month)},
                         {QStringLiteral("amount"), ha.amount},
                         {QStringLiteral("charge"), ha.charge}});
    }

    // `field` is the key looked up in each row and also names the items; `mask` is the number
    // format, empty for plain values.
    struct Col {
        QString caption;
        QString field;
        double widthMm;
        QString mask;
        bool right;
    };
    // The first five widths add up to 158 mm and the last column takes the rest of the page width.
    // The summary and the group rule repeat these positions as fixed numbers, so a changed width
    // has to be carried over there.
    const QList<Col> cols{{QStringLiteral("บ้านเลขที่"), QStringLiteral("house_no"), 22, {}, false},
                          {QStringLiteral("เจ้าของ"), QStringLiteral("owner"), 62, {}, false},
                          {QStringLiteral("จำนวนเดือน"), QStringLiteral("months"), 20, {}, true},
                          {QStringLiteral("ค้างตั้งแต่"), QStringLiteral("oldest"), 22, {}, true},
                          {QStringLiteral("ยอดค้าง"), QStringLiteral("amount"), 32, money, true},
                          {QStringLiteral("ค่าปรับล่าช้า"), QStringLiteral("charge"), width - 158, money, true}};

    // Every band is added first: adding one moves the others, so they are filled through def.band().
    def.addBand(BandKind::PageHeader, 20, QStringLiteral("PageHeader"));
    def.addBand(BandKind::GroupHeader, h + 1, QStringLiteral("GroupHeader")).groupField = QStringLiteral("group");
    def.addBand(BandKind::Detail, h, QStringLiteral("Detail"));
    def.addBand(BandKind::GroupFooter, h + 2, QStringLiteral("GroupFooter")).groupField = QStringLiteral("group");
    def.addBand(BandKind::Summary, 2 * h, QStringLiteral("Summary"));
    def.addBand(BandKind::PageFooter, 8, QStringLiteral("PageFooter"));
    ReportBand& header = *def.band(QStringLiteral("PageHeader"));
    ReportBand& groupHead = *def.band(QStringLiteral("GroupHeader"));
    ReportBand& detail = *def.band(QStringLiteral("Detail"));
    ReportBand& groupFoot = *def.band(QStringLiteral("GroupFooter"));
    ReportBand& summary = *def.band(QStringLiteral("Summary"));
    ReportBand& footer = *def.band(QStringLiteral("PageFooter"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 8), def.title,
                                      formFont(ReportFont::pixelsToPoints(20), true), Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::systemValue(QStringLiteral("Date"), QRectF(width - 50, 8, 50, h),
                                            SystemValue::PrintDate, body, QStringLiteral("ณ วันที่ "),
                                            Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 13.5, width, 0, 0.3);
    groupHead.items << ReportItem::data(QStringLiteral("Group"), QRectF(0, 0.5, width, h), QStringLiteral("group"),
                                        head);
    double x = 0;
    // x is the left edge of the current column. Items are 1 mm narrower than their column, which
    // keeps neighbouring texts apart.
    for (const Col& c : cols) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        header.items << fitted(ReportItem::label(QStringLiteral("Head_") + c.field, QRectF(x, 14, c.widthMm - 1, h),
                                                 c.caption, head, align));
        detail.items << fitted(ReportItem::data(c.field, QRectF(x, 0, c.widthMm - 1, h), c.field, body, align, c.mask));
        // These three columns carry a group total. Its field is "group_" plus the column's field,
        // so "months" reads "group_months"; the keys in the rows above must keep that form.
        if (c.field == QLatin1String("months") || c.field == QLatin1String("amount") ||
            c.field == QLatin1String("charge"))
            groupFoot.items << fitted(ReportItem::data(QStringLiteral("Group_") + c.field,
                                                       QRectF(x, 1, c.widthMm - 1, h),
                                                       QStringLiteral("group_") + c.field, head, align, c.mask));
        x += c.widthMm;
    }
    // Starts at 84 mm, which is 22 + 62, the left edge of the month count, and so runs above the
    // figures only.
    groupFoot.items << ReportItem::rule(QStringLiteral("RuleGroup"), 84, 0.5, width - 84, 0, 0.2);
    groupFoot.items << ReportItem::label(QStringLiteral("GroupTotal"), QRectF(22, 1, 62, h), QStringLiteral("รวม"),
                                         head);
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 19.5, width, 0, 0.3);

    summary.items << ReportItem::rule(QStringLiteral("RuleSum"), 0, 0.5, width, 0, 0.3);
    summary.items << ReportItem::label(QStringLiteral("Total"), QRectF(0, 1.5, 100, h),
                                       QStringLiteral("รวมทั้งสิ้น %1 หลัง").arg(ladder.houses), head);
    // 84, 126 and 158 mm are the left edges of the month, amount and charge columns: 22 + 62, then
    // 20 + 22 more, then 32 more.
    summary.items << ReportItem::label(QStringLiteral("TotalMonths"), QRectF(84, 1.5, 19, h),
                                       QString::number(ladder.months), head, Qt::AlignRight | Qt::AlignTop);
    // The grand totals are not in the rows, so they are formatted here and placed as finished
    // text, with the mask the columns use.
    summary.items << ReportItem::label(QStringLiteral("TotalAmount"), QRectF(126, 1.5, 31, h),
                                       FormatMask(ladder.amount, money), head, Qt::AlignRight | Qt::AlignTop);
    summary.items << ReportItem::label(QStringLiteral("TotalCharge"), QRectF(158, 1.5, width - 159, h),
                                       FormatMask(ladder.charge, money), head, Qt::AlignRight | Qt::AlignTop);

    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 30, 2, 30, h),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);
    return def.layOut(rows, error);
}

} // namespace Arrears
