#include "receivables/Reminders.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"
#include "printing/ThaiQrPrint.h"

#include <QSqlQuery>

namespace Reminders {

QString tableName()
{
    return QStringLiteral("arrears_reminder");
}

bool tablesReady(QSqlDatabase& db)
{
    return Schema::hasTable(db, tableName()).value_or(false);
}

QString upgradeFirstMessage()
{
    return NoDebt::upgradeFirstMessage(QStringLiteral("บันทึกหนังสือแจ้งเตือน"));
}

QString levelCaption(int level)
{
    if (level >= Arrears::kReminderLevels)
        return QStringLiteral("หนังสือแจ้งเตือนครั้งสุดท้าย");
    return QStringLiteral("หนังสือแจ้งเตือนค้างชำระ ครั้งที่ %1").arg(std::max(level, 1));
}

QString sentText(const Sent& s)
{
    const QString level =
        s.level >= Arrears::kReminderLevels ? QStringLiteral("ครั้งสุดท้าย") : QStringLiteral("ครั้งที่ %1").arg(s.level);
    return level + QLatin1Char(' ') + FormatThaiDate(s.date);
}

std::optional<QHash<QString, Sent>> lastSent(QSqlDatabase& db)
{
    QHash<QString, Sent> out;
    if (!tablesReady(db))
        return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // In the order sent: the last row of a house is its last letter.
    if (!Sql::exec(q, QStringLiteral("SELECT house_no, level, sent_at, amount FROM arrears_reminder ORDER BY id"),
                   nullptr, "reading the reminders sent"))
        return std::nullopt;
    while (q.next())
        out.insert(q.value(0).toString(),
                   {q.value(1).toInt(), QDate::fromString(q.value(2).toString().left(10), Qt::ISODate),
                    q.value(3).toDouble()});
    return out;
}

int nextLevel(const std::optional<Sent>& last)
{
    return last ? std::min(last->level + 1, Arrears::kReminderLevels) : 1;
}

double Letter::total() const
{
    return RoundMoney(house.amount + house.charge);
}

Letter letterFor(const Arrears::HouseArrears& house, int level, const QDate& date)
{
    return {house, std::clamp(level, 1, Arrears::kReminderLevels), date, date.addDays(kPayWithinDays)};
}

namespace {

std::shared_ptr<Report> layOutOne(const Letter& l, const NoDebt::Letterhead& head, const Arrears::Settings& s,
                                  const ThaiQr::Target& qr, QString* error, QStringList* notices)
{
    using namespace PrintoutSupport;
    ReportDefinition def;
    def.title = levelCaption(l.level);
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(20, 15, 20, 15);
    def.printDate = l.date;
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(15);
    const ReportFont bold = body.withBold();
    const double h = 6.5;
    const QString money = QStringLiteral("###,###,##0.00");

    ReportRowList rows;
    for (const Arrears::MonthOwed& m : l.house.months)
        rows.append({{QStringLiteral("month"),
                      QString(QStringLiteral("ค่าส่วนกลาง เดือน ") + Arrears::monthText(m.year, m.month))},
                     {QStringLiteral("amount"), m.amount},
                     {QStringLiteral("charge"), m.charge}});

    def.addBand(BandKind::Title, 92, QStringLiteral("Letter"));
    def.addBand(BandKind::Detail, h, QStringLiteral("Detail"));
    def.addBand(BandKind::Summary, 40 + ThaiQrPrint::blockHeightMm, QStringLiteral("Summary"));
    ReportBand& title = *def.band(QStringLiteral("Letter"));
    ReportBand& detail = *def.band(QStringLiteral("Detail"));
    ReportBand& summary = *def.band(QStringLiteral("Summary"));

    QList<ReportItem>& t = title.items;
    NoDebt::addLetterhead(t, head, width);
    t << ReportItem::label(QStringLiteral("Title"), QRectF(0, 30, width, 9), def.title, formFont(20, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    t << ReportItem::label(QStringLiteral("Date"), QRectF(width / 2, 40, width / 2, h),
                           QStringLiteral("วันที่ ") + FormatThaiDate(l.date), body, Qt::AlignRight | Qt::AlignTop);
    t << fitted(ReportItem::label(QStringLiteral("To"), QRectF(0, 40 + h, width, h),
                                  QStringLiteral("เรียน ") +
                                      (l.house.owner.isEmpty() ? QStringLiteral("เจ้าของบ้าน") : l.house.owner) +
                                      QStringLiteral("   บ้านเลขที่ ") + l.house.houseNo,
                                  bold));
    ReportItem text = ReportItem::label(QStringLiteral("Text"), QRectF(0, 42 + 2 * h, width, 26),
                                        s.reminderText[static_cast<size_t>(l.level - 1)], body);
    text.wrap = true;
    t << text;
    const double capTop = 92 - h - 1;
    t << ReportItem::label(QStringLiteral("HeadMonth"), QRectF(0, capTop, 90, h), QStringLiteral("รายการ"), bold);
    t << ReportItem::label(QStringLiteral("HeadAmount"), QRectF(90, capTop, 40, h), QStringLiteral("ค้างชำระ"), bold,
                           Qt::AlignRight | Qt::AlignTop);
    t << ReportItem::label(QStringLiteral("HeadCharge"), QRectF(130, capTop, width - 130, h),
                           QStringLiteral("ค่าปรับชำระล่าช้า"), bold, Qt::AlignRight | Qt::AlignTop);
    t << ReportItem::rule(QStringLiteral("RuleCaps"), 0, 92 - 0.5, width, 0, 0.2);

    detail.items << ReportItem::data(QStringLiteral("month"), QRectF(0, 0, 90, h), QStringLiteral("month"), body);
    detail.items << ReportItem::data(QStringLiteral("amount"), QRectF(90, 0, 40, h), QStringLiteral("amount"), body,
                                     Qt::AlignRight | Qt::AlignTop, money);
    detail.items << ReportItem::data(QStringLiteral("charge"), QRectF(130, 0, width - 130, h), QStringLiteral("charge"),
                                     body, Qt::AlignRight | Qt::AlignTop, money);

    QList<ReportItem>& su = summary.items;
    su << ReportItem::rule(QStringLiteral("RuleSum"), 0, 0.5, width, 0, 0.2);
    su << ReportItem::label(QStringLiteral("SumLabel"), QRectF(0, 1, 90, h),
                            QStringLiteral("รวม %1 เดือน").arg(l.house.monthsOwed()), bold);
    su << ReportItem::label(QStringLiteral("SumAmount"), QRectF(90, 1, 40, h), FormatMask(l.house.amount, money), bold,
                            Qt::AlignRight | Qt::AlignTop);
    su << ReportItem::label(QStringLiteral("SumCharge"), QRectF(130, 1, width - 130, h),
                            FormatMask(l.house.charge, money), bold, Qt::AlignRight | Qt::AlignTop);
    su << ReportItem::label(QStringLiteral("Total"), QRectF(0, 2 + h, width, h),
                            QStringLiteral("รวมที่ต้องชำระทั้งสิ้น ") + FormatMask(l.total(), money) + QStringLiteral(" บาท"),
                            formFont(16, true));
    su << ReportItem::label(QStringLiteral("PayBy"), QRectF(0, 3 + 2 * h, width, h),
                            QStringLiteral("กรุณาชำระภายในวันที่ ") + FormatThaiDate(l.payBy), bold);
    const double qrTop = 5 + 3 * h;
    QString qrError;
    if (!ThaiQrPrint::addTo(summary, 0, qrTop, qr, l.total(), l.house.houseNo, QString(), &qrError) && notices)
        notices->append(QStringLiteral("บ้านเลขที่ %1 : %2").arg(l.house.houseNo, qrError));
    const double sx = width / 2;
    su << ReportItem::label(QStringLiteral("Sign"), QRectF(sx, qrTop + 10, width - sx, h),
                            QStringLiteral("ลงชื่อ .................................................."), body,
                            Qt::AlignHCenter | Qt::AlignTop);
    su << ReportItem::label(QStringLiteral("SignRole"), QRectF(sx, qrTop + 11 + h, width - sx, h),
                            QStringLiteral("ผู้จัดการนิติบุคคล"), body, Qt::AlignHCenter | Qt::AlignTop);
    return def.layOut(rows, error);
}

} // namespace

std::shared_ptr<Report> layOut(const QList<Letter>& letters, const NoDebt::Letterhead& head,
                               const Arrears::Settings& settings, const ThaiQr::Target& qr, QString* error,
                               QStringList* notices)
{
    auto all = std::make_shared<Report>();
    all->title = QStringLiteral("หนังสือแจ้งเตือนค้างชำระ");
    all->page.paperMm = PageSetup::a4();
    for (const Letter& l : letters) {
        const std::shared_ptr<Report> one = layOutOne(l, head, settings, qr, error, notices);
        if (!one)
            return nullptr;
        all->page = one->page;
        all->pages += one->pages;
    }
    return all;
}

bool record(QSqlDatabase& db, const QList<Letter>& letters, const QDateTime& now, const QString& usrname,
            QString* error)
{
    if (!tablesReady(db)) {
        if (error)
            *error = upgradeFirstMessage();
        return false;
    }
    Transaction tx(db);
    const QString failed = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
    if (!tx.isActive()) {
        if (error)
            *error = failed;
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO arrears_reminder (house_no, level, sent_at, months, amount, charge, pay_by, "
                             "usrname) VALUES (:h, :l, :at, :m, :a, :c, :p, :u)"));
    for (const Letter& l : letters) {
        q.bindValue(QStringLiteral(":h"), l.house.houseNo);
        q.bindValue(QStringLiteral(":l"), l.level);
        q.bindValue(QStringLiteral(":at"),
                    QDateTime(l.date, now.time()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        q.bindValue(QStringLiteral(":m"), l.house.monthsOwed());
        q.bindValue(QStringLiteral(":a"), l.total());
        q.bindValue(QStringLiteral(":c"), l.house.charge);
        q.bindValue(QStringLiteral(":p"), l.payBy.toString(Qt::ISODate));
        q.bindValue(QStringLiteral(":u"), usrname);
        if (!Sql::exec(q, nullptr, "recording a reminder letter")) {
            if (error)
                *error = failed;
            return false;
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = failed;
        return false;
    }
    return true;
}

} // namespace Reminders
