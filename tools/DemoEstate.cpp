/*
 * Fills a database that already has its tables and starting rows with an invented estate, and
 * writes a sample payment QR target for its folder. Filler runs its steps in a fixed order inside
 * one transaction and builds the debtor table after the commit. The order matters twice: later
 * steps read what earlier ones stored or remembered, such as the fee rate, houses, vehicles and
 * receipts, and all random values come from one seeded generator, so an added or moved draw
 * changes everything drawn after it. Gate passes, the bulk of the rows, have a separate fast path
 * for each engine.
 */
#include "DemoEstate.h"
#include "SetupFolder.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "documents/CommonFee.h"
#include "receivables/DebtorTable.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

#include <array>
#include <memory>
#include <vector>

namespace DemoEstate {
namespace {

// Entries are drawn by index. Adding, removing or reordering them gives a different estate for the
// same seed, here and in the other lists that are drawn from.
const QStringList kFirstNames{
    QStringLiteral("สมชาย"),   QStringLiteral("สมหญิง"),  QStringLiteral("วิชัย"),  QStringLiteral("สุดารัตน์"),
    QStringLiteral("ประเสริฐ"), QStringLiteral("กาญจนา"), QStringLiteral("ธนพล"), QStringLiteral("อรุณี"),
    QStringLiteral("สุรชัย"),    QStringLiteral("พิมพ์ชนก"), QStringLiteral("อนุชา"), QStringLiteral("วราภรณ์"),
    QStringLiteral("ชัยวัฒน์"),   QStringLiteral("นันทนา"),  QStringLiteral("ปิยะ"),  QStringLiteral("รัชนี"),
    QStringLiteral("กิตติ"),     QStringLiteral("มาลี"),    QStringLiteral("ณัฐวุฒิ"), QStringLiteral("ศิริพร")};
const QStringList kLastNames{
    QStringLiteral("ใจดี"),    QStringLiteral("ศรีสุข"),        QStringLiteral("วงศ์ไทย"), QStringLiteral("แก้วมณี"),
    QStringLiteral("บุญมา"),   QStringLiteral("ทองคำ"),       QStringLiteral("สุขสวัสดิ์"), QStringLiteral("เจริญผล"),
    QStringLiteral("รุ่งเรือง"), QStringLiteral("พึ่งทอง"),       QStringLiteral("ชัยมงคล"), QStringLiteral("นาคสวัสดิ์"),
    QStringLiteral("ปัญญาดี"),  QStringLiteral("อินทรประเสริฐ"), QStringLiteral("มั่นคง"),   QStringLiteral("สว่างวงศ์")};
const QStringList kProvinces{QStringLiteral("กรุงเทพมหานคร"), QStringLiteral("นนทบุรี"), QStringLiteral("ปทุมธานี"),
                             QStringLiteral("สมุทรปราการ"),   QStringLiteral("ชลบุรี"),  QStringLiteral("เชียงใหม่")};
// Runs parallel to kProvinces: one index serves both lists, so index 1 gives Nonthaburi and 11120.
// Keep the order and the length equal.
const QStringList kZips{QStringLiteral("10250"), QStringLiteral("11120"), QStringLiteral("12120"),
                        QStringLiteral("10540"), QStringLiteral("20000"), QStringLiteral("50000")};
const QStringList kPlateLetters{
    QStringLiteral("กข"), QStringLiteral("ขค"), QStringLiteral("ฆง"), QStringLiteral("1กก"), QStringLiteral("2ขข"),
    QStringLiteral("ชย"), QStringLiteral("ฌญ"), QStringLiteral("ฐฒ"), QStringLiteral("นม"),  QStringLiteral("3กล")};
const QStringList kBrands{QStringLiteral("TOYOTA"), QStringLiteral("HONDA"),  QStringLiteral("ISUZU"),
                          QStringLiteral("MAZDA"),  QStringLiteral("NISSAN"), QStringLiteral("MITSUBISHI")};
const QStringList kModels{QStringLiteral("VIOS"), QStringLiteral("CITY"),   QStringLiteral("D-MAX"),
                          QStringLiteral("CX-5"), QStringLiteral("ALMERA"), QStringLiteral("TRITON")};
const QStringList kColors{QStringLiteral("ขาว"), QStringLiteral("ดำ"),    QStringLiteral("เทา"),
                          QStringLiteral("แดง"), QStringLiteral("น้ำเงิน"), QStringLiteral("บรอนซ์")};
const QStringList kPurposes{QStringLiteral("ส่งของ"), QStringLiteral("เยี่ยมญาติ"), QStringLiteral("ซ่อมแอร์"),
                            QStringLiteral("ส่งอาหาร"), QStringLiteral("ติดต่อนิติบุคคล")};

// Meant for one run. The counters and the remembered houses, vehicles and receipts start empty and
// are not reset, and the database must outlive the object because only a reference is kept.
class Filler {
public:
    Filler(QSqlDatabase& db, const Sizes& s, QString* error) : m_db(db), m_s(s), m_error(error), m_rng(s.seed) {}

    // Returns false at the first failing step, with the reason in the error text, and does not
    // reach the commit then. The cache size is set before the transaction begins; SQLite reads a
    // negative value as KiB, so -262144 means 256 MiB.
    bool run(const std::function<void(int, int)>& progress)
    {
        // A large page cache keeps a million-row fill from spilling the journal to disk mid-way.
        if (!Engine::isServer(m_db))
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA cache_size = -262144"));
        Transaction tx(m_db);
        if (!tx.isActive())
            return fail(tx.lastError());
        // The chain stops at the first failure and its order is part of the design: services()
        // sets the fee rate that houses() reads, and houses() collects the houses and vehicles
        // that passes() draws from.
        if (!staff() || !services() || !suppliers() || !cards() || !houses(progress) || !passes(progress))
            return false;
        if (m_s.showcase && (!settings() || !purchases()))
            return false;
        if (!tx.commit())
            return fail(tx.lastError());
        // Runs after the commit because it opens a transaction of its own. If it fails, the result
        // is false although the rows above are already stored.
        return debtorTable();
    }

private:
    // Always returns false, so that a caller can store the reason and leave in one statement. The
    // error pointer may be null.
    bool fail(const QString& why)
    {
        if (m_error)
            *m_error = why;
        return false;
    }
    bool exec(QSqlQuery& q)
    {
        QString why;
        return Sql::exec(q, &why, "filling the sample estate") || fail(why);
    }
    // Uses one draw, an index from 0 to size - 1. The list must not be empty.
    const QString& pick(const QStringList& list) { return list.at(int(m_rng.bounded(quint32(list.size())))); }
    QString personName() { return pick(kFirstNames) + QLatin1Char(' ') + pick(kLastNames); }

    // Adds staff 002 to 006. A number that is already taken keeps its row, and the random values
    // are drawn all the same, so the rest of the sample does not shift. Staff 001 is left alone;
    // houses() looks up that name for the receipts.
    bool staff()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO sale (sale_no, sale_name, sale_com, sale_add1, sale_add4, sale_zip, "
                                 "sale_tel, salary) VALUES (?, ?, 0, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
        for (int i = 2; i <= 6; ++i) {
            q.addBindValue(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            q.addBindValue(personName());
            q.addBindValue(QStringLiteral("%1 หมู่ 3").arg(10 + i));
            q.addBindValue(kProvinces.at(0));
            q.addBindValue(kZips.at(0));
            // The lower bound keeps the number at eight digits, so the telephone number always has
            // ten. The same method gives the other numbers here their fixed length.
            q.addBindValue(QStringLiteral("08%1").arg(m_rng.bounded(10000000u, 99999999u)));
            q.addBindValue(12000.0 + 1000 * i);
            if (!exec(q))
                return false;
        }
        return true;
    }

    // Product 01, the common fee, is expected to exist and only gets its price, 20 for each unit
    // of land. houses() reads it back: land of 75 gives a monthly fee of 1500.
    bool services()
    {
        QSqlQuery q(m_db);
        QString why;
        if (!Sql::exec(q, QStringLiteral("UPDATE product SET pro_sprice = 20 WHERE pro_no = '01'"), &why,
                       "the sample fee rate"))
            return fail(why);
        struct P {
            const char* no;
            QString name;
            QString unit;
            double price;
            const char* cut;
        };
        const QList<P> products{{"02", QStringLiteral("ค่าน้ำประปา"), QStringLiteral("หน่วย"), 18, "0"},
                                {"03", QStringLiteral("ค่าบัตรผ่านเข้าออก"), QStringLiteral("ใบ"), 100, "1"},
                                {"04", QStringLiteral("ค่าเช่าห้องประชุม"), QStringLiteral("ชั่วโมง"), 300, "0"},
                                {"05", QStringLiteral("ค่าปรับชำระล่าช้า"), QStringLiteral("ครั้ง"), 50, "0"},
                                {"06", QStringLiteral("รีโมทประตูไม้กั้น"), QStringLiteral("อัน"), 450, "1"},
                                {"888", QStringLiteral("หุ้นสหกรณ์หมู่บ้าน"), QStringLiteral("หุ้น"), 100, "0"}};
        q.prepare(QStringLiteral(
            "INSERT INTO product (pro_no, pro_name, pro_unit, pro_bprice, pro_sprice, pro_rprice, "
            "earn, fine, pro_total, pro_rorder, pro_sp2, pro_sp3, pro_sp4, pro_sp5, cut_stock, "
            "tax_rate, warn_term, f_vat) VALUES (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, 7, '', '0')"));
        for (const P& p : products) {
            q.addBindValue(QString::fromLatin1(p.no));
            q.addBindValue(p.name);
            q.addBindValue(p.unit);
            q.addBindValue(p.price * 0.7);
            // Five bindings of one price: pro_sprice and then pro_sp2 to pro_sp5. The zeros
            // between them in the statement are literals and take no binding. The buying price
            // above is 70 percent of it, so 100 gives 70.
            for (int i = 0; i < 5; ++i)
                q.addBindValue(p.price);
            q.addBindValue(QString::fromLatin1(p.cut));
            if (!exec(q))
                return false;
        }
        return true;
    }

    bool suppliers()
    {
        const QStringList names{QStringLiteral("ห้างหุ้นส่วนจำกัด รุ่งเรืองวัสดุ"), QStringLiteral("บริษัท ไทยการไฟฟ้า จำกัด"),
                                QStringLiteral("ร้านสมบูรณ์ฮาร์ดแวร์"), QStringLiteral("บริษัท สะอาดเซอร์วิส จำกัด")};
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO supply (cust_no, cust_name, cust_add1, cust_add4, cust_zip, cust_tel, "
                                 "cust_cre, cust_disc) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
        for (int i = 0; i < names.size(); ++i) {
            // Remembered as S001 to S004 for purchases(), which puts the same code and name on its
            // documents.
            m_suppliers.append({QStringLiteral("S%1").arg(i + 1, 3, 10, QLatin1Char('0')), names.at(i)});
            q.addBindValue(m_suppliers.constLast().code);
            q.addBindValue(names.at(i));
            q.addBindValue(QStringLiteral("%1 ถนนพหลโยธิน").arg(100 + i * 7));
            q.addBindValue(kProvinces.at(i % kProvinces.size()));
            q.addBindValue(kZips.at(i % kZips.size()));
            q.addBindValue(QStringLiteral("02%1").arg(m_rng.bounded(1000000u, 9999999u)));
            q.addBindValue(i % 2 ? QStringLiteral("30 ว.") : QStringLiteral("สด"));
            if (!exec(q))
                return false;
        }
        return true;
    }

    // The office as the showcase presents it: an address on its documents, receipts on full pages with
    // their frames, captions, dates and the amount in words, the logo, and the common-fee cover checked.
    bool settings()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral(
            "UPDATE vantosys SET of_add1 = ?, of_add2 = ?, of_add4 = ?, of_zip = ?, of_tel = ?, line1 = '1', "
            "line4 = '1', line5 = '1', hide_date = '1', check_public = '1'"));
        // Bound in the order of the five placeholders. Province and postcode use the same index,
        // so that they belong together.
        for (const QString& v : {QStringLiteral("99 หมู่ 5 ถนนแจ้งวัฒนะ"), QStringLiteral("ตำบลบางพูด อำเภอปากเกร็ด"),
                                 kProvinces.at(1), kZips.at(1), QStringLiteral("02-000-0000")})
            q.addBindValue(v);
        return exec(q);
    }

    // A delivery a month from the suppliers over the half year up to today: gate cards and barrier
    // remotes into stock, and the cleaning of the common areas. Numbered in date order after the
    // purchase prefix, the counter on the last one.
    bool purchases()
    {
        QSqlQuery q(m_db);
        // The default serves only when the settings row cannot be read.
        QString prefix = QStringLiteral("BUYM");
        if (q.exec(QStringLiteral("SELECT prefix3 FROM vantosys")) && q.next())
            prefix = q.value(0).toString();
        const QDate today = m_s.today.isValid() ? m_s.today : QDate::currentDate();
        // Day and month come from the date and the year is given in the Buddhist era, 543 years
        // ahead: 2024-03-05 becomes 05/03/2567.
        const auto thai = [](const QDate& d) -> QString {
            return d.toString(QStringLiteral("dd/MM/")) + QString::number(d.year() + 543);
        };
        struct Item {
            const char* code;
            QString name;
            QString unit;
            double qty;
            double price;
            const char* cut;
        };
        const QList<Item> items{{"03", QStringLiteral("ค่าบัตรผ่านเข้าออก"), QStringLiteral("ใบ"), 50, 70, "1"},
                                {"06", QStringLiteral("รีโมทประตูไม้กั้น"), QStringLiteral("อัน"), 10, 315, "1"},
                                {"04", QStringLiteral("ค่าทำความสะอาดพื้นที่ส่วนกลาง"), QStringLiteral("ครั้ง"), 1, 3500, "0"}};
        QSqlQuery h(m_db);
        h.prepare(QStringLiteral(
            "INSERT INTO order0 (inv_no, of_no, inv_type, inv_date, inv_time, house_no, cust_no, cust_name, sale_no, "
            "sale_name, ref_order, tax_rate, total, discount, tax, sum_total, due_date, cust_cre, cust_disc, fg_ok) "
            "VALUES (?, '00', '3', ?, '14:00:00', '', ?, ?, '001', '', '', 0, ?, 0, 0, ?, ?, 'สด', 0, 1)"));
        QSqlQuery l(m_db);
        l.prepare(QStringLiteral(
            "INSERT INTO order1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, pro_unit, unit_price, earn, "
            "warn_date, discount, v_status, price, s_price, fg_bill, p_bill, tax_rate, tax, total, cut_stock, "
            "stk_post, date_beg, date_end) VALUES (?, ?, ?, '', '', ?, ?, ?, 0, '', 0, '', ?, 0, 0, '', 0, 0, ?, ?, "
            "2, '', '')"));
        const int deliveries = 6;
        QString lastNo;
        // With today at 2024-03-05 the first delivery falls in October 2023 and the sixth in March
        // 2024, each on the third of the month. On the first or second of a month the last one is
        // moved back to today, so no delivery lies in the future.
        for (int n = 1; n <= deliveries; ++n) {
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(n - deliveries);
            const QDate on = std::min(first.addDays(2), today);
            // The first number with the default prefix is BUYM3000001. The 3 before the six digits
            // matches the document type written in the header.
            lastNo = prefix + QStringLiteral("3") + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
            // Six deliveries go round four suppliers, so the fifth comes from the first again.
            // suppliers() must have filled the list, or the remainder would be taken by zero.
            const Supplier& from = m_suppliers.at((n - 1) % m_suppliers.size());
            double total = 0;
            // The lines are written before their header because the header needs their sum: 50 x
            // 70 + 10 x 315 + 1 x 3500 = 10150.
            for (const Item& it : items) {
                // The values follow the placeholders of the line insert, with quantity times price
                // once as the price and once as the total. Positional binding starts over after
                // each exec, so one prepared statement serves all lines.
                for (const QVariant& value :
                     {QVariant(lastNo), QVariant(QString::fromLatin1(it.code)), QVariant(it.name), QVariant(it.qty),
                      QVariant(it.unit), QVariant(it.price), QVariant(it.qty * it.price), QVariant(it.qty * it.price),
                      QVariant(QString::fromLatin1(it.cut))})
                    l.addBindValue(value);
                if (!exec(l))
                    return false;
                total += it.qty * it.price;
            }
            for (const QVariant& value : {QVariant(lastNo), QVariant(thai(on)), QVariant(from.code),
                                          QVariant(from.name), QVariant(total), QVariant(total), QVariant(thai(on))})
                h.addBindValue(value);
            if (!exec(h))
                return false;
        }
        q.prepare(QStringLiteral("UPDATE que SET que_ord_n = ?"));
        q.addBindValue(lastNo);
        return exec(q);
    }

    // Visitor cards V001 to V020. PassMaker::make() forms the same numbers with i % 20, so both
    // places must change if the number of cards does.
    bool cards()
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO card (pro_no, pro_name) VALUES (?, ?)"));
        for (int i = 1; i <= 20; ++i) {
            q.addBindValue(QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("บัตรผู้มาติดต่อ %1").arg(i));
            if (!exec(q))
                return false;
        }
        return true;
    }

    bool houses(const std::function<void(int, int)>& progress)
    {
        QSqlQuery h(m_db);
        h.prepare(
            QStringLiteral("INSERT INTO customer (cust_no, cust_name, cust_card, cust_add1, cust_add2, cust_add3, "
                           "cust_add4, cust_zip, cust_tel, cust_cre, cust_disc, house_no, cust_land, cust_rem) "
                           "VALUES ('', ?, ?, ?, ?, '', ?, ?, ?, ?, 0, ?, ?, '')"));
        QSqlQuery v(m_db);
        v.prepare(QStringLiteral("INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, color, "
                                 "status, date_end) VALUES (?, ?, ?, ?, ?, ?, ?, '1', ?)"));
        // Each house paid its common fee up to the month its vehicles are covered to: that month on one
        // receipt, and in the showcase the two months before on a receipt each, early in each month.
        QSqlQuery r(m_db);
        r.prepare(QStringLiteral(
            "INSERT INTO invoice (inv_no, of_no, inv_type, inv_date, inv_time, house_no, cust_no, cust_name, sale_no, "
            "sale_name, ref_order, tax_rate, total, discount, tax, sum_total, due_date, cust_cre, cust_disc, fg_ok) "
            "VALUES (?, '00', '1', ?, '10:00:00', ?, '', ?, '001', ?, '', 0, ?, 0, 0, ?, ?, ?, 0, ?)"));
        QSqlQuery l(m_db);
        l.prepare(QStringLiteral(
            "INSERT INTO invoice1 (inv_no, pro_no, pro_name, attrib, attrib2, pro_qty, pro_unit, unit_price, earn, "
            "warn_date, discount, v_status, price, s_price, fg_bill, p_bill, tax_rate, tax, total, cut_stock, "
            "stk_post, "
            "date_beg, date_end) VALUES (?, '01', ?, '', '', ?, ?, ?, 0, '', 0, '', ?, 0, 0, '', 0, 0, ?, '0', 1, ?, "
            "?)"));
        QSqlQuery fee(m_db);
        QString prefix = QStringLiteral("RCPT"), feeName, feeUnit, staffName;
        double rate = 0;
        if (fee.exec(QStringLiteral("SELECT prefix1 FROM vantosys")) && fee.next())
            prefix = fee.value(0).toString();
        // Reads name, unit and rate from the product row instead of repeating them, so receipts
        // agree with the price list. Without that row the rate stays 0 and so do the amounts.
        if (fee.exec(QStringLiteral("SELECT pro_name, pro_unit, pro_sprice FROM product WHERE pro_no = '01'")) &&
            fee.next()) {
            feeName = fee.value(0).toString();
            feeUnit = fee.value(1).toString();
            rate = fee.value(2).toDouble();
        }
        if (fee.exec(QStringLiteral("SELECT sale_name FROM sale WHERE sale_no = '001'")) && fee.next())
            staffName = fee.value(0).toString();
        const auto thai = [](const QDate& d) -> QString {
            return d.toString(QStringLiteral("dd/MM/")) + QString::number(d.year() + 543);
        };
        // Stays empty when no house is made; the receipt counter is then left as it was.
        QString lastNo;

        const int perLane = 40;
        const QDate today = m_s.today.isValid() ? m_s.today : QDate::currentDate();
        // The part of a vehicle carried over from one house to the next.
        double owed = 0;
        for (int i = 0; i < m_s.houses; ++i) {
            // One draw for both province and postcode, which keeps the pair matching.
            const int province = int(m_rng.bounded(quint32(kProvinces.size())));
            const QString house = QStringLiteral("99/%1").arg(i + 1);
            m_houses.append(house);
            const QString name = personName();
            h.addBindValue(name);
            // A leading 3, nine digits and three more make thirteen. They are drawn in two parts
            // because thirteen digits do not fit the generator's 32-bit range.
            h.addBindValue(QString(QStringLiteral("3%1").arg(m_rng.bounded(100000000u, 999999999u)) +
                                   QStringLiteral("%1").arg(m_rng.bounded(100u, 999u))));
            h.addBindValue(QString::number(i / perLane + 1)); // the lane: screens and cards print the word ซอย
            h.addBindValue(QStringLiteral("ตำบลบางพูด อำเภอปากเกร็ด"));
            h.addBindValue(kProvinces.at(province));
            h.addBindValue(kZips.at(province));
            h.addBindValue(QStringLiteral("08%1").arg(m_rng.bounded(10000000u, 99999999u)));
            h.addBindValue(QStringLiteral("สด")); // cash: the first credit term
            const double land = double(50 + m_rng.bounded(100u));
            h.addBindValue(house);
            h.addBindValue(land);
            if (!exec(h))
                return false;
            // Most houses are paid up to the end of a month around now; some are behind.
            const QDate cover = QDate(today.year(), today.month(), 1).addMonths(int(m_rng.bounded(5u)) - 2).addDays(-1);
            // The date above is the last day of a month, from three months back to the next month:
            // for 2024-03-05 it lies between 2023-12-31 and 2024-04-30. The showcase adds the two
            // months before it.
            const int months = m_s.showcase ? 3 : 1;
            // Counts down to 0 so that the oldest month comes first and a house's receipt numbers
            // rise with its months.
            for (int back = months - 1; back >= 0; --back) {
                const QDate monthStart = QDate(cover.year(), cover.month(), 1).addMonths(-back);
                const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
                // Only the showcase draws a day, from the 1st to the 10th; otherwise it is the
                // 5th. That extra draw is one reason why the two kinds of sample differ in
                // everything after it, even with the same seed.
                const int day = m_s.showcase ? int(m_rng.bounded(10u)) : 4;
                // A month paid in advance would give a date in the future, so it is limited to
                // today: April 2024 is paid on 2024-03-05 when that is the sample's day.
                const QDate paidOn = std::min(monthStart.addDays(day), today);
                // In the showcase one house in seven took its last month on credit: the receipt is
                // left owing and carries the payment QR.
                const bool credit = m_s.showcase && back == 0 && i % 7 == 3;
                // The number runs on across all houses and is not restarted for each: RCPT1000001,
                // RCPT1000002 and so on with the default prefix.
                lastNo = prefix + QStringLiteral("1") + QStringLiteral("%1").arg(++m_receipts, 6, 10, QLatin1Char('0'));
                // Bound in the order of the header's placeholders. A credit receipt, as for the
                // houses 99/4 and 99/11, is due 30 days later and gets 0 as its last value; a cash
                // receipt is due on the day it is paid and gets 1.
                for (const QVariant& value :
                     {QVariant(lastNo), QVariant(thai(paidOn)), QVariant(house), QVariant(name), QVariant(staffName),
                      QVariant(land * rate), QVariant(land * rate),
                      QVariant(thai(credit ? paidOn.addDays(30) : paidOn)),
                      QVariant(credit ? QStringLiteral("30 ว.") : QStringLiteral("สด")), QVariant(credit ? 0 : 1)})
                    r.addBindValue(value);
                if (!exec(r))
                    return false;
                for (const QVariant& value : {QVariant(lastNo), QVariant(feeName), QVariant(land), QVariant(feeUnit),
                                              QVariant(rate), QVariant(land * rate), QVariant(land * rate),
                                              QVariant(thai(monthStart)), QVariant(thai(monthEnd))})
                    l.addBindValue(value);
                if (!exec(l))
                    return false;
                // Kept for debtorTable(), which posts these payments after the commit. The month
                // is parsed from the same date text the receipt line carries, so both name the
                // same month.
                m_paid.append({house, CommonFee::monthOf(thai(monthStart)), land * rate});
            }
            // Whole vehicles per house, so that 1.5 per house gives one or two.
            owed += m_s.vehiclesPerHouse;
            // At 1.5 vehicles the first house has 1.5 and gets one, leaving 0.5; the second has
            // 2.0 and gets two, leaving 0. The average holds without rounding each house on its
            // own.
            const int count = int(owed);
            owed -= count;
            for (int k = 0; k < count; ++k) {
                ++m_cardNo;
                const QString card = QStringLiteral("%1").arg(m_cardNo, 6, 10, QLatin1Char('0'));
                const QString plate =
                    pick(kPlateLetters) + QLatin1Char(' ') + QString::number(m_rng.bounded(1000u, 9999u));
                // Remembered for the gate passes, so that a resident's pass shows a card, plate
                // and house that exist together.
                m_vehicles.append({card, plate, house});
                v.addBindValue(card);
                v.addBindValue(plate.left(10));
                v.addBindValue(QStringLiteral("1"));
                v.addBindValue(house);
                v.addBindValue(pick(kBrands));
                v.addBindValue(pick(kModels));
                v.addBindValue(pick(kColors));
                // The vehicle's end date is an ISO text in the Gregorian calendar, unlike the
                // receipts' dates, which carry the Buddhist year.
                v.addBindValue(cover.toString(Qt::ISODate));
                if (!exec(v))
                    return false;
            }
            // The callback may be empty. It is called for house 0 and then for every thousandth.
            if (progress && (i % 1000 == 0))
                progress(i, m_s.houses);
        }
        // The receipt counter follows the last receipt, so the next one continues the series.
        if (!lastNo.isEmpty()) {
            QSqlQuery c(m_db);
            c.prepare(QStringLiteral("UPDATE que SET que_inv_n = ?"));
            c.addBindValue(lastNo);
            if (!exec(c))
                return false;
        }
        return true;
    }

    // The debtor table of the current year, as the office generates it, with the month of every sample
    // receipt of that year marked paid: the fee screen, the debtor screens and the reports agree.
    bool debtorTable()
    {
        const QDate today = m_s.today.isValid() ? m_s.today : QDate::currentDate();
        const int buddhistYear = today.year() + 543;
        // Creates the year's rows, which postMonth() below then marks. Any status but Done ends
        // the fill, with a message made here when the result brings none.
        const DebtorTable::Result generated = DebtorTable::generateYear(m_db, QString::number(buddhistYear));
        if (generated.status != DebtorTable::Status::Done)
            return fail(generated.error.isEmpty() ? QStringLiteral("debtor table %1 not generated").arg(buddhistYear)
                                                  : generated.error);
        Transaction tx(m_db);
        if (!tx.isActive())
            return fail(tx.lastError());
        QString error;
        for (const Paid& p : std::as_const(m_paid)) {
            // Only one year's table was generated. With today in March 2024 a receipt for December
            // 2023 belongs to 2566, not 2567, and is passed over.
            if (p.month.year != buddhistYear)
                continue;
            int rows = 0;
            if (!CommonFee::postMonth(m_db, p.house, p.month, p.fee, true, &rows, &error))
                return fail(error);
        }
        if (!tx.commit())
            return fail(tx.lastError());
        return true;
    }

    bool passes(const std::function<void(int, int)>& progress)
    {
        // Also protects PassMaker, whose constructor divides by the number of passes.
        if (m_s.passes <= 0)
            return true;
        if (Engine::isServer(m_db))
            return fillPassesOnServer(progress);
        // The log's indexes are built once the rows are in (a sort), not row by row: the same indexes,
        // in the same transaction, for a fraction of the work.
        QStringList indexes;
        {
            // Indexes that SQLite makes itself for a primary key or a unique rule have no SQL text
            // and cannot be dropped, so the filter leaves them in place. For the others the text
            // is kept, to build them again as they were.
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                       "'in_out' AND sql IS NOT NULL")))
                return fail(q.lastError().text());
            QStringList names;
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
            // The names are collected first and dropped afterwards, because SQLite does not drop
            // an index while a select is still reading.
            for (const QString& name : std::as_const(names))
                if (!q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name)))
                    return fail(q.lastError().text());
        }
        if (!fillPasses(progress))
            return false;
        // Reached only after all rows are in. A failure here ends the fill before run() commits,
        // so the missing indexes are not committed either.
        QSqlQuery q(m_db);
        for (const QString& sql : std::as_const(indexes))
            if (!q.exec(sql))
                return fail(q.lastError().text());
        return true;
    }

    // One gate pass of the sample as UTF-8 texts; a null text is written as NULL.
    struct PassRow {
        QByteArray card, plate, house, timeIn, timeOut, name, citizen, purpose, status, houseFor, cardType;
        // In the order of the insert's values.
        std::array<const QByteArray*, 11> values() const
        {
            // Pointers into this row, so nothing is copied; they are valid only while the row
            // exists. The order has to match the placeholders in fillPasses() and the names c1 to
            // c11 in fillPassesOnServer().
            return {&card, &plate, &house, &timeIn, &timeOut, &name, &citizen, &purpose, &status, &houseFor, &cardType};
        }
    };

    // Makes the passes in order from the seed: the same rows on either engine.
    class PassMaker {
    public:
        explicit PassMaker(Filler& f) : m_f(f)
        {
            // The texts are converted to UTF-8 once for each vehicle instead of once for each
            // pass. houses() must have run, as vehicles added later would not be seen.
            m_vehicles.reserve(size_t(f.m_vehicles.size()));
            for (const Vehicle& v : std::as_const(f.m_vehicles))
                m_vehicles.push_back({v.card.toUtf8(), v.plate.left(10).toUtf8(), v.house.toUtf8()});
            // The year up to the evening before the sample's day: from 06:00 a year back to 20:00 the
            // day before, so that every exit (at most 2 h 10 min later) is before that midnight too.
            const QDate today = f.m_s.today.isValid() ? f.m_s.today : QDate::currentDate();
            m_first = today.addYears(-1);
            // For 2024-03-05 the first day is 2023-03-05, 366 days earlier: 365 x 86400 + 14 x
            // 3600 = 31586400 seconds. With 400 passes the step is 78966 seconds. It is at least
            // 1, even with more passes than seconds.
            const qint64 span = qint64(m_first.daysTo(today) - 1) * 86400 + 14 * 3600;
            m_step = std::max<qint64>(1, span / f.m_s.passes);
        }

        // Call it once for each i, in rising order, because every call advances the shared
        // generator. The row is reused by the callers, so each branch must set every field, or a
        // value of the previous pass would remain.
        void make(int i, PassRow& row)
        {
            QRandomGenerator& rng = m_f.m_rng;
            const qint64 start = 6 * 3600;
            // Each pass has a slot one step long and enters at a random second inside it. The
            // slots do not overlap, so entry times rise with i.
            const qint64 in = start + i * m_step + rng.bounded(quint32(std::max<qint64>(1, m_step)));
            const bool last = i >= m_f.m_s.passes - 5; // the last few are still inside
            // From 10 minutes to just under 2 hours 10 minutes after the entry. It is drawn even
            // for a pass that is still inside, which keeps the sequence of draws independent of
            // that choice.
            const qint64 out = in + 600 + rng.bounded(7200u);
            // About 70 passes in 100 are residents. Without vehicles there is no draw and every
            // pass is a visitor's.
            const bool resident = !m_vehicles.empty() && rng.bounded(100u) < 70;
            if (resident) {
                const VehicleText& v = m_vehicles.at(rng.bounded(quint32(m_vehicles.size())));
                row.card = v.card;
                row.plate = v.plate;
                row.house = v.house;
                // No name, citizen ID or purpose: NULL, as an empty QString binds.
                row.name = row.citizen = row.purpose = QByteArray();
            } else {
                // Visitor cards are used in turn: pass 0 has V001, pass 19 has V020 and pass 20
                // has V001 again.
                row.card = QStringLiteral("V%1").arg(1 + i % 20, 3, 10, QLatin1Char('0')).toUtf8();
                row.plate =
                    QString(m_f.pick(kPlateLetters) + QLatin1Char(' ') + QString::number(rng.bounded(1000u, 9999u)))
                        .left(10)
                        .toUtf8();
                // QByteArray("") is empty but not null, so a missing house is written as an empty
                // text and not as NULL.
                row.house = m_f.m_houses.isEmpty()
                                ? QByteArray("")
                                : m_f.m_houses.at(int(rng.bounded(quint32(m_f.m_houses.size())))).toUtf8();
            }
            row.timeIn = stamp(in);
            // A null array becomes NULL in the table: the vehicle has not left yet.
            row.timeOut = last ? QByteArray() : stamp(out);
            if (!resident) {
                row.name = m_f.personName().toUtf8();
                row.citizen = QStringLiteral("1%1").arg(rng.bounded(100000000u, 999999999u)).toUtf8();
                row.purpose = m_f.pick(kPurposes).toUtf8();
            }
            row.status = last ? QByteArray("1") : QByteArray("2");
            row.houseFor = resident ? QByteArray("1") : QByteArray("0");
            row.cardType = resident ? QByteArray("1") : QByteArray("0");
        }

    private:
        struct VehicleText {
            QByteArray card, plate, house;
        };

        // Pass times are wall-clock texts of the sample's year, from 06:00 on its first day, put together
        // from per-day texts: through QDateTime the formatting costs more than the inserts.
        QByteArray stamp(qint64 secs)
        {
            // Seconds count from midnight of the first day: 21600 with a first day of 2023-03-05
            // gives "2023-03-05 06:00:00". Day texts are added as they are needed, with the day
            // number as index and a space at the end.
            const size_t day = size_t(secs / 86400);
            while (m_days.size() <= day)
                m_days.push_back(m_first.addDays(qint64(m_days.size())).toString(Qt::ISODate).toLatin1() + ' ');
            const int t = int(secs % 86400);
            // Eight characters and the closing NUL; the text returned below takes only the eight.
            char hms[9];
            const int h = t / 3600, m = t / 60 % 60, sec = t % 60;
            hms[0] = char('0' + h / 10);
            hms[1] = char('0' + h % 10);
            hms[2] = ':';
            hms[3] = char('0' + m / 10);
            hms[4] = char('0' + m % 10);
            hms[5] = ':';
            hms[6] = char('0' + sec / 10);
            hms[7] = char('0' + sec % 10);
            hms[8] = 0;
            return m_days[day] + QByteArray(hms, 8);
        }

        // Draws come from the filler's own generator, so the passes continue its sequence and do
        // not start a new one.
        Filler& m_f;
        std::vector<VehicleText> m_vehicles;
        std::vector<QByteArray> m_days;
        QDate m_first;
        qint64 m_step = 1;
    };

    // The insert of passes, up to its values: gate 1, no access number, no time inside yet.
    static QByteArray passInsertHead()
    {
        // Shared by both engines. Values meet these columns by position and not by field name:
        // purpose goes to house_for, status to fg_in_out, houseFor to card_type and cardType to
        // status.
        return "INSERT INTO in_out (gate_id, access_no, card_no, car_no, house_no, time_in, time_out, time_live, "
               "cust_name, cust_card, house_for, fg_in_out, card_type, status) ";
    }

    bool fillPasses(const std::function<void(int, int)>& progress)
    {
        // A million rows go through the engine's own statement, bound by position: through QtSql the
        // binding costs more than the inserts.
        sqlite3* engine = Connection::handleOf(m_db);
        sqlite3_stmt* q = nullptr;
        const QByteArray sql = passInsertHead() + "VALUES ('1', '', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)";
        if (!engine || sqlite3_prepare_v2(engine, sql.constData(), -1, &q, nullptr) != SQLITE_OK)
            return fail(engine ? QString::fromUtf8(sqlite3_errmsg(engine)) : QStringLiteral("no database handle"));
        // Finalizes the statement on every way out, including the early returns on an error.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(q, sqlite3_finalize);
        // A null array is bound as NULL and an empty one as an empty text. SQLITE_TRANSIENT makes
        // SQLite take its own copy.
        const auto text = [q](int i, const QByteArray& v) {
            if (v.isNull())
                sqlite3_bind_null(q, i);
            else
                sqlite3_bind_text(q, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        };
        PassMaker maker(*this);
        PassRow row;
        for (int i = 0; i < m_s.passes; ++i) {
            maker.make(i, row);
            // SQLite numbers its parameters from 1, hence the increment before use.
            int k = 0;
            for (const QByteArray* v : row.values())
                text(++k, *v);
            // The result is kept before the reset, which makes the statement ready for the next
            // row. Bindings survive a reset, but all eleven are bound again for each pass.
            const int rc = sqlite3_step(q);
            sqlite3_reset(q);
            if (rc != SQLITE_DONE)
                return fail(QString::fromUtf8(sqlite3_errmsg(engine)));
            if (progress && (i % 50000 == 0))
                progress(i, m_s.passes);
        }
        return true;
    }

    // On the server a batch of passes goes in one statement, each column as one array unnested in row
    // order: binding every value on its own costs more than the inserts. The log's indexes are kept: the
    // server maintains them well enough and has no cheaper way to rebuild them in the same transaction.
    bool fillPassesOnServer(const std::function<void(int, int)>& progress)
    {
        constexpr int batch = 5000;
        // Taken from the type of values(), so the arrays follow the row's width. The statement
        // below is written out by hand and has to be changed with it.
        constexpr int columns = int(std::tuple_size_v<decltype(PassRow().values())>);
        QSqlQuery q(m_db);
        // WITH ORDINALITY numbers the unnested rows and ORDER BY uses that number, so passes are
        // inserted in the order they were made, as on the file. CAST tells the server that each
        // parameter is a text array.
        if (!q.prepare(
                QString::fromLatin1(passInsertHead()) +
                QStringLiteral(
                    "SELECT '1', '', c1, c2, c3, c4, c5, 0, c6, c7, c8, c9, c10, c11 FROM unnest(CAST(? AS text[]), "
                    "CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), "
                    "CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[]), CAST(? AS text[])) "
                    "WITH ORDINALITY AS p(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, n) ORDER BY n")))
            return fail(q.lastError().text());
        // An array literal's element: quoted, with quotes and backslashes escaped; NULL bare.
        const auto append = [](QByteArray& array, const QByteArray& v) {
            // The array begins as "{", so a size above 1 means that an element is already there
            // and a comma is due.
            if (array.size() > 1)
                array += ',';
            // Without quotes NULL is the null value; in quotes it would be the four-letter text.
            // The quotes also keep commas and braces inside a value from being read as part of the
            // array.
            if (v.isNull()) {
                array += "NULL";
                return;
            }
            array += '"';
            for (const char c : v) {
                if (c == '"' || c == '\\')
                    array += '\\';
                array += c;
            }
            array += '"';
        };
        PassMaker maker(*this);
        PassRow row;
        for (int i = 0; i < m_s.passes;) {
            // The last batch may be shorter: 12000 passes go in as 5000, 5000 and 2000.
            const int n = std::min(batch, m_s.passes - i);
            std::array<QByteArray, columns> arrays;
            arrays.fill(QByteArray("{"));
            for (int r = 0; r < n; ++r) {
                maker.make(i + r, row);
                int k = 0;
                for (const QByteArray* v : row.values())
                    append(arrays[size_t(k++)], *v);
            }
            // Bound by index, so each batch replaces the arrays of the one before. The closing
            // brace is added here, once the column is complete.
            for (int k = 0; k < columns; ++k)
                q.bindValue(k, QString::fromUtf8(arrays[size_t(k)] + '}'));
            if (!exec(q))
                return false;
            // Reports when a batch reaches or crosses a multiple of 50000: from 45000 to 50000 the
            // quotient changes from 0 to 1.
            if (progress && (i / 50000 != (i + n) / 50000))
                progress(i + n, m_s.passes);
            i += n;
        }
        return true;
    }

    // A receipt as debtorTable() needs it: whose it is, for which month and how much.
    struct Paid {
        QString house;
        CommonFee::LineMonth month;
        double fee = 0;
    };
    struct Vehicle {
        QString card;
        QString plate;
        QString house;
    };
    struct Supplier {
        QString code;
        QString name;
    };

    QSqlDatabase& m_db;
    // A copy, so the sizes and the day cannot change under a running fill.
    Sizes m_s;
    QString* m_error;
    QRandomGenerator m_rng;
    int m_cardNo = 0;
    int m_receipts = 0;
    QList<Supplier> m_suppliers;
    QStringList m_houses;
    QList<Vehicle> m_vehicles;
    QList<Paid> m_paid;
};

} // namespace

// Needs the program's tables with their starting rows, such as product 01 and the rows of vantosys
// and que, which are only updated here. Equal sizes, seed and day give the same random values;
// without a valid day the current date is used. Progress is reported first over the houses and
// then over the passes, each with its own total.
bool fill(QSqlDatabase& db, const Sizes& sizes, QString* error, const std::function<void(int, int)>& progress)
{
    Filler f(db, sizes, error);
    return f.run(progress);
}

ThaiQr::Target sampleQrTarget()
{
    // A PromptPay mobile number that no one has: the QR shows where it goes, no bank pays into it.
    return {ThaiQr::TargetKind::PromptPay, QStringLiteral("0000000000"), {}};
}

// Returns true when a settings file is present afterwards, whether it was there before or is
// written now; false comes only from a failed save.
bool writeFiles(const QString& dataFolder, QString* error)
{
    const QString appPath = SetupFolder::asAppPath(dataFolder);
    if (QFile::exists(ThaiQr::settingsFile(appPath)))
        return true; // the office's own target stays
    return ThaiQr::save(appPath, sampleQrTarget(), error);
}

} // namespace DemoEstate
