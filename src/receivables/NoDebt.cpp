#include "receivables/NoDebt.h"

#include "common/ThaiDate.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QSqlQuery>

namespace NoDebt {
namespace {

const QString kWriteFailed = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
const QString kReadFailed = QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ...");

QString thaiMonthName(int m)
{
    static const QStringList names{QStringLiteral("มกราคม"),  QStringLiteral("กุมภาพันธ์"),  QStringLiteral("มีนาคม"),
                                   QStringLiteral("เมษายน"),  QStringLiteral("พฤษภาคม"),  QStringLiteral("มิถุนายน"),
                                   QStringLiteral("กรกฎาคม"), QStringLiteral("สิงหาคม"),   QStringLiteral("กันยายน"),
                                   QStringLiteral("ตุลาคม"),   QStringLiteral("พฤศจิกายน"), QStringLiteral("ธันวาคม")};
    return m >= 1 && m <= 12 ? names.at(m - 1) : QString();
}

// "31 มีนาคม พ.ศ. 2567".
QString longThaiDate(const QDate& d)
{
    return QStringLiteral("%1 %2 พ.ศ. %3").arg(d.day()).arg(thaiMonthName(d.month())).arg(d.year() + 543);
}

// The last day of the latest month the house has paid, across every year; null when none is.
std::optional<QDate> paidTo(QSqlDatabase& db, const QString& houseNo)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList cols;
    for (int k = 1; k <= 12; ++k)
        cols << QStringLiteral("m%1_price").arg(k);
    q.prepare(QStringLiteral("SELECT period, %1 FROM pay WHERE house_no = :h").arg(cols.join(QLatin1Char(','))));
    q.bindValue(QStringLiteral(":h"), houseNo);
    if (!Sql::exec(q, nullptr, "reading the paid months of a house"))
        return std::nullopt;
    QDate latest;
    while (q.next()) {
        bool ok = false;
        const int year = q.value(0).toString().trimmed().toInt(&ok);
        if (!ok)
            continue;
        for (int k = 1; k <= 12; ++k)
            if (q.value(k).toDouble() > 0) {
                const QDate end = MonthEnd(k, year);
                if (end.isValid() && (!latest.isValid() || end > latest))
                    latest = end;
            }
    }
    return latest;
}

std::optional<int> lastNumberOfYear(QSqlDatabase& db, int buddhistYear)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT cert_no FROM no_debt_cert WHERE cert_no LIKE :p"));
    q.bindValue(QStringLiteral(":p"), QStringLiteral("ND%1/%").arg(buddhistYear));
    if (!Sql::exec(q, nullptr, "reading the certificate numbers"))
        return std::nullopt;
    int last = 0;
    while (q.next())
        last = std::max(last, q.value(0).toString().section(QLatin1Char('/'), 1).toInt());
    return last;
}

} // namespace

QString tableName()
{
    return QStringLiteral("no_debt_cert");
}

bool tablesReady(QSqlDatabase& db)
{
    return Schema::hasTable(db, tableName()).value_or(false);
}

QString upgradeFirstMessage(const QString& what)
{
    return QStringLiteral("ฐานข้อมูลนี้ยังไม่ได้ปรับรุ่น จึง%1ไม่ได้ : ต้องปรับเป็นรุ่น %2 ก่อน "
                          "(ผู้ใช้ระดับ 1 เข้าระบบแล้วตอบตกลงเมื่อโปรแกรมถาม) ...")
        .arg(what)
        .arg(Schema::latestVersion());
}

QString upgradeFirstMessage()
{
    return upgradeFirstMessage(QStringLiteral("ออกหนังสือรับรองการปลอดหนี้"));
}

QString number(int buddhistYear, int n)
{
    return QStringLiteral("ND%1/%2").arg(buddhistYear).arg(n, 4, 10, QLatin1Char('0'));
}

QString owesMessage(const QString& houseNo, const QList<Arrears::MonthOwed>& owed)
{
    QStringList months;
    for (const Arrears::MonthOwed& m : owed)
        months << Arrears::monthText(m.year, m.month);
    return QStringLiteral("ออกหนังสือรับรองการปลอดหนี้ไม่ได้ : บ้านเลขที่ %1 ยังค้างชำระ %2 เดือน : %3")
        .arg(houseNo)
        .arg(owed.size())
        .arg(months.join(QStringLiteral(", ")));
}

Result issue(QSqlDatabase& db, const QString& houseNo, const QDateTime& now, const QString& usrname)
{
    Result r;
    if (!tablesReady(db)) {
        r.status = Status::NoTable;
        r.message = upgradeFirstMessage();
        return r;
    }
    Transaction tx(db);
    if (!tx.isActive()) {
        r.message = kWriteFailed;
        return r;
    }
    // Read under the write lock: a payment withdrawn meanwhile on another workstation is seen.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT house_no, cust_name FROM customer WHERE house_no = :h"));
    q.bindValue(QStringLiteral(":h"), houseNo);
    if (!Sql::exec(q, nullptr, "reading the house for a certificate")) {
        r.message = kReadFailed;
        return r;
    }
    if (!q.next()) {
        r.status = Status::NotResident;
        r.message = QStringLiteral("ไม่พบบ้านเลขที่ %1 ในทะเบียนลูกบ้าน ...").arg(houseNo);
        return r;
    }
    r.certificate.houseNo = q.value(0).toString();
    r.certificate.owner = q.value(1).toString();
    q.finish();

    const QDate today = now.date();
    const std::optional<QList<Arrears::MonthOwed>> owed =
        Arrears::owedMonths(db, r.certificate.houseNo, today, Arrears::Settings{}, nullptr);
    const std::optional<QDate> paid = paidTo(db, r.certificate.houseNo);
    if (!owed || !paid) {
        r.message = kReadFailed;
        return r;
    }
    if (!owed->isEmpty()) {
        r.status = Status::Owes;
        r.owed = *owed;
        r.message = owesMessage(r.certificate.houseNo, *owed);
        return r;
    }
    if (!paid->isValid()) {
        r.status = Status::NothingPaid;
        r.message = QStringLiteral("ออกหนังสือรับรองการปลอดหนี้ไม่ได้ : บ้านเลขที่ %1 ยังไม่มีเดือนที่ชำระแล้วในตารางลูกหนี้ ...")
                        .arg(r.certificate.houseNo);
        return r;
    }
    const int year = today.year() + 543;
    const std::optional<int> last = lastNumberOfYear(db, year);
    if (!last) {
        r.message = kReadFailed;
        return r;
    }
    r.certificate.number = number(year, *last + 1);
    r.certificate.paidTo = *paid;
    r.certificate.issuedAt = now;
    r.certificate.usrname = usrname;
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO no_debt_cert (cert_no, house_no, owner, paid_to, issued_at, usrname) "
                               "VALUES (:n, :h, :o, :p, :at, :u)"));
    ins.bindValue(QStringLiteral(":n"), r.certificate.number);
    ins.bindValue(QStringLiteral(":h"), r.certificate.houseNo);
    ins.bindValue(QStringLiteral(":o"), r.certificate.owner);
    ins.bindValue(QStringLiteral(":p"), r.certificate.paidTo.toString(Qt::ISODate));
    ins.bindValue(QStringLiteral(":at"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ins.bindValue(QStringLiteral(":u"), usrname);
    if (!Sql::exec(ins, nullptr, "recording a certificate of no debt") || !tx.commit()) {
        r.message = kWriteFailed;
        return r;
    }
    r.status = Status::Issued;
    return r;
}

std::optional<QList<Certificate>> issued(QSqlDatabase& db, const QString& houseNo, QString* error)
{
    if (!tablesReady(db)) {
        if (error)
            *error = upgradeFirstMessage();
        return std::nullopt;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT cert_no, house_no, owner, paid_to, issued_at, usrname FROM no_debt_cert "
                             "WHERE house_no = :h ORDER BY issued_at DESC, cert_no DESC"));
    q.bindValue(QStringLiteral(":h"), houseNo);
    if (!Sql::exec(q, nullptr, "reading the certificates of a house")) {
        if (error)
            *error = kReadFailed;
        return std::nullopt;
    }
    QList<Certificate> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    QDate::fromString(q.value(3).toString(), Qt::ISODate),
                    QDateTime::fromString(q.value(4).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    q.value(5).toString()});
    return out;
}

double addLetterhead(QList<ReportItem>& it, const Letterhead& head, double width)
{
    using namespace PrintoutSupport;
    const ReportFont body = formFont(16);
    const double h = 7.5;
    const double ox = head.logo.isNull() ? 0 : 28;
    if (!head.logo.isNull())
        it << ReportItem::picture(QStringLiteral("Logo"), QRectF(0, 0, 24, 24), head.logo);
    it << fitted(ReportItem::label(QStringLiteral("OfficeName"), QRectF(ox, 0, width - ox - 30, h), head.office.name,
                                   formFont(18, true)));
    it << fitted(ReportItem::label(QStringLiteral("OfficeAddress"), QRectF(ox, h + 1, width - ox, h),
                                   QStringList{head.office.add1, head.office.add2, head.office.add4, head.office.zip}
                                       .join(QLatin1Char(' '))
                                       .simplified(),
                                   body));
    if (!head.office.tel.isEmpty())
        it << fitted(ReportItem::label(QStringLiteral("OfficeTel"), QRectF(ox, 2 * h + 2, width - ox, h),
                                       QStringLiteral("โทร. ") + head.office.tel, body));
    it << ReportItem::rule(QStringLiteral("RuleHead"), 0, 27, width, 0, 0.4);
    return 28;
}

std::shared_ptr<Report> layOut(const Certificate& c, const Letterhead& head, bool copy, QString* error)
{
    using namespace PrintoutSupport;
    ReportDefinition def;
    def.title = QStringLiteral("หนังสือรับรองการปลอดหนี้");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(20, 15, 20, 15);
    def.printDate = c.issuedAt.date();
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(16);
    const ReportFont bold = body.withBold();
    const double h = 7.5;

    ReportBand& band = def.addBand(BandKind::Title, 230, QStringLiteral("Certificate"));
    QList<ReportItem>& it = band.items;
    addLetterhead(it, head, width);
    if (copy)
        it << ReportItem::label(QStringLiteral("Copy"), QRectF(width - 30, 0, 30, h), QStringLiteral("สำเนา"),
                                formFont(18, true), Qt::AlignRight | Qt::AlignTop);
    it << ReportItem::label(QStringLiteral("Title"), QRectF(0, 34, width, 10), def.title, formFont(22, true),
                            Qt::AlignHCenter | Qt::AlignTop);
    it << ReportItem::label(QStringLiteral("Number"), QRectF(0, 48, width / 2, h), QStringLiteral("เลขที่ ") + c.number,
                            body);
    it << ReportItem::label(QStringLiteral("Date"), QRectF(width / 2, 48, width / 2, h),
                            QStringLiteral("วันที่ ") + longThaiDate(c.issuedAt.date()), body,
                            Qt::AlignRight | Qt::AlignTop);
    ReportItem text = ReportItem::label(
        QStringLiteral("Body"), QRectF(0, 62, width, 40),
        QStringLiteral("สำนักงานขอรับรองว่า บ้านเลขที่ %1 ของ %2 ได้ชำระค่าส่วนกลางครบถ้วนถึงวันที่ %3 "
                       "และไม่มีหนี้ค้างชำระค่าส่วนกลางต่อสำนักงาน ณ วันที่ออกหนังสือนี้")
            .arg(c.houseNo, c.owner.isEmpty() ? QStringLiteral("-") : c.owner, longThaiDate(c.paidTo)),
        body);
    text.wrap = true;
    it << text;
    it << ReportItem::label(QStringLiteral("HouseLine"), QRectF(10, 106, width - 10, h),
                            QStringLiteral("บ้านเลขที่ : ") + c.houseNo, bold);
    it << ReportItem::label(QStringLiteral("OwnerLine"), QRectF(10, 106 + h, width - 10, h),
                            QStringLiteral("เจ้าของ : ") + c.owner, bold);
    it << ReportItem::label(QStringLiteral("PaidToLine"), QRectF(10, 106 + 2 * h, width - 10, h),
                            QStringLiteral("ชำระแล้วถึงวันที่ : ") + longThaiDate(c.paidTo), bold);
    const double sx = width / 2;
    it << ReportItem::label(QStringLiteral("Sign"), QRectF(sx, 160, width - sx, h),
                            QStringLiteral("ลงชื่อ .................................................."), body,
                            Qt::AlignHCenter | Qt::AlignTop);
    it << ReportItem::label(QStringLiteral("SignName"), QRectF(sx, 160 + h + 1, width - sx, h),
                            QStringLiteral("( .................................................. )"), body,
                            Qt::AlignHCenter | Qt::AlignTop);
    it << ReportItem::label(QStringLiteral("SignRole"), QRectF(sx, 160 + 2 * h + 2, width - sx, h),
                            QStringLiteral("ผู้จัดการนิติบุคคล"), body, Qt::AlignHCenter | Qt::AlignTop);
    it << ReportItem::label(QStringLiteral("SignDate"), QRectF(sx, 160 + 3 * h + 3, width - sx, h),
                            QStringLiteral("วันที่ ........../........../.........."), body,
                            Qt::AlignHCenter | Qt::AlignTop);
    return def.layOut(error);
}

} // namespace NoDebt
