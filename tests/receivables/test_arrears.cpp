#include "../documents/Fixture.h"
#include "CsvRead.h"
#include "PdfText.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "common/NumberFormat.h"
#include "data/Schema.h"
#include "printing/ReportPainter.h"
#include "receivables/Arrears.h"
#include "receivables/NoDebt.h"
#include "receivables/Reminders.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Arrears::Settings)

namespace {

// A pay row of land 50 at rate 20 (1,000.00 a month) whose months listed in `paid` are paid.
void payRow(QSqlDatabase& db, const QString& house, int year, const QList<int>& paid, double fee = 1000)
{
    Fixture::payRow(db, house, QString::number(year), fee / 20, 20);
    for (int k : paid) {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("UPDATE pay SET m%1_price = %2, m%1_pay = 1 WHERE house_no = '%3' AND period = "
                                      "'%4'")
                           .arg(k)
                           .arg(fee)
                           .arg(house)
                           .arg(year)));
    }
}

QList<int> months(int from, int to)
{
    QList<int> m;
    for (int k = from; k <= to; ++k)
        m << k;
    return m;
}

Arrears::Settings rates(double normal, double afterSix, Arrears::ChargeBasis basis,
                        Arrears::EstateKind kind = Arrears::EstateKind::HousingEstate)
{
    Arrears::Settings s;
    s.kind = kind;
    s.rate = normal;
    s.rateAfterSix = afterSix;
    s.basis = basis;
    return s;
}

// 15 March 2567: the months up to March 2567 have begun.
const QDate kToday(2024, 3, 15);

} // namespace

class TestArrears final : public QObject {
    Q_OBJECT
private slots:
    void lateCharge_data();
    void lateCharge();
    void condominiumCaps_data();
    void condominiumCaps();
    void settingsRoundTrip();
    void ladderAcrossYears();
    void ladderCsvAndReport();
    void certificateIssuedAndCopied();
    void certificateRefused();
    void certificateNeedsUpgradedFile();
    void reminderLettersWithQr();
    void remindersRecordedAndLevelled();
};

void TestArrears::lateCharge_data()
{
    using B = Arrears::ChargeBasis;
    QTest::addColumn<Arrears::Settings>("settings");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<double>("charge");
    // 1,000.00 at 12 % a year. A day is 1/366 of a leap year (2024) and 1/365 of another.
    QTest::newRow("on the due date") << rates(12, 12, B::ByDay) << QDate(2024, 1, 31) << QDate(2024, 1, 31) << 0.0;
    QTest::newRow("a day after") << rates(12, 12, B::ByDay) << QDate(2024, 1, 31) << QDate(2024, 2, 1)
                                 << RoundMoney(120.0 / 366);
    QTest::newRow("through 29 February") << rates(12, 12, B::ByDay) << QDate(2024, 1, 31) << QDate(2024, 3, 1)
                                         << RoundMoney(120.0 * 30 / 366);
    QTest::newRow("across the year end") << rates(12, 12, B::ByDay) << QDate(2023, 11, 30) << QDate(2024, 1, 1)
                                         << RoundMoney(120.0 * (31.0 / 365 + 1.0 / 366));
    QTest::newRow("a whole leap year") << rates(12, 12, B::ByDay) << QDate(2023, 12, 31) << QDate(2024, 12, 31)
                                       << 120.0;
    QTest::newRow("a whole common year") << rates(12, 12, B::ByDay) << QDate(2022, 12, 31) << QDate(2023, 12, 31)
                                         << 120.0;
    // The rate after six months runs from the last day of the sixth month after the due date.
    QTest::newRow("by day past six months") << rates(12, 20, B::ByDay) << QDate(2023, 1, 31) << QDate(2023, 8, 10)
                                            << RoundMoney(1000 * (181 * 0.12 + 10 * 0.20) / 365);
    // By month: a month counts once the last day of the next month is reached (29 February in 2024).
    QTest::newRow("by month, 28 February")
        << rates(12, 12, B::ByMonth) << QDate(2024, 1, 31) << QDate(2024, 2, 28) << 0.0;
    QTest::newRow("by month, 29 February")
        << rates(12, 12, B::ByMonth) << QDate(2024, 1, 31) << QDate(2024, 2, 29) << 10.0;
    QTest::newRow("by month, 30 March") << rates(12, 12, B::ByMonth) << QDate(2024, 1, 31) << QDate(2024, 3, 30)
                                        << 10.0;
    QTest::newRow("by month, 31 March") << rates(12, 12, B::ByMonth) << QDate(2024, 1, 31) << QDate(2024, 3, 31)
                                        << 20.0;
    QTest::newRow("by month, nine months at the caps")
        << rates(12, 20, B::ByMonth, Arrears::EstateKind::Condominium) << QDate(2024, 1, 31) << QDate(2024, 10, 31)
        << RoundMoney(1000 * (6 * 12.0 + 3 * 20.0) / 1200);
    QTest::newRow("no rate") << rates(0, 0, B::ByDay) << QDate(2023, 1, 31) << QDate(2024, 1, 31) << 0.0;
}

void TestArrears::lateCharge()
{
    QFETCH(Arrears::Settings, settings);
    QFETCH(QDate, due);
    QFETCH(QDate, today);
    QFETCH(double, charge);
    QCOMPARE(Arrears::lateCharge(1000, due, today, settings), charge);
}

void TestArrears::condominiumCaps_data()
{
    using K = Arrears::EstateKind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("afterSix");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("condominium at the caps") << int(K::Condominium) << 12.0 << 20.0 << true;
    QTest::newRow("condominium above 12") << int(K::Condominium) << 12.01 << 20.0 << false;
    QTest::newRow("condominium above 20") << int(K::Condominium) << 12.0 << 20.01 << false;
    QTest::newRow("housing estate, its own rate") << int(K::HousingEstate) << 24.0 << 36.0 << true;
    QTest::newRow("negative rate") << int(K::HousingEstate) << -1.0 << 0.0 << false;
}

void TestArrears::condominiumCaps()
{
    QFETCH(int, kind);
    QFETCH(double, rate);
    QFETCH(double, afterSix);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString appPath = dir.path() + QLatin1Char('/');
    Arrears::Settings s = rates(rate, afterSix, Arrears::ChargeBasis::ByDay, static_cast<Arrears::EstateKind>(kind));
    s.reminderText = Arrears::defaultReminderTexts();
    QString error;
    QCOMPARE(Arrears::save(appPath, s, &error), accepted);
    QCOMPARE(QFile::exists(Arrears::settingsFile(appPath)), accepted);
    if (accepted)
        QCOMPARE(Arrears::load(appPath), s);
    else
        QVERIFY2(error.contains(QStringLiteral("ต้องไม่")), qPrintable(error));
}

void TestArrears::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString appPath = dir.path() + QLatin1Char('/');
    // No file: a housing estate without late charge, the default letters.
    const Arrears::Settings none = Arrears::load(appPath);
    QCOMPARE(none.rate, 0.0);
    QCOMPARE(none.reminderText, Arrears::defaultReminderTexts());

    Arrears::Settings s = rates(7.5, 15, Arrears::ChargeBasis::ByMonth, Arrears::EstateKind::Condominium);
    s.reminderText = {QStringLiteral("บรรทัดแรก\nบรรทัดสอง"), QStringLiteral("ข้อความ \"ย้ำ\" ; = \\ ท้าย"),
                      QStringLiteral("แจ้งครั้งสุดท้าย")};
    s.suspendAfter = 4;
    QString error;
    QVERIFY2(Arrears::save(appPath, s, &error), qPrintable(error));
    QCOMPARE(Arrears::load(appPath), s);
}

void TestArrears::ladderAcrossYears()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    for (const char* h : {"1", "2", "3", "4", "5", "6"})
        Fixture::house(db, QString::fromLatin1(h), 50, QStringLiteral("เจ้าของ ") + QString::fromLatin1(h));
    payRow(db, "1", 2567, {1, 2});                           // owes March 2567
    payRow(db, "2", 2566, months(1, 11));                    // owes December 2566
    payRow(db, "2", 2567, {2, 3});                           //   and January 2567
    payRow(db, "3", 2566, months(1, 7));                     // owes August to December 2566
    payRow(db, "3", 2567, {1, 2, 3});                        //   paid since
    payRow(db, "4", 2566, {});                               // owes all of 2566
    payRow(db, "4", 2567, {});                               //   and January to March 2567
    payRow(db, "5", 2567, {1, 2, 3});                        // paid to date; the later months have not begun
    Fixture::payRow(db, "6", QStringLiteral("2567"), 0, 20); // nothing owed (zero months)
    payRow(db, "7", 2567, {1, 2}, 500);                      // not in the register

    const Arrears::Settings s = rates(12, 20, Arrears::ChargeBasis::ByDay);
    QString error;
    const std::optional<Arrears::Ladder> l = Arrears::build(db, s, kToday, &error);
    QVERIFY2(l, qPrintable(error));

    // What each house owes, month by month, and the charge the test computes for it.
    struct Owed {
        QString house;
        QList<QPair<int, int>> months; // year, month
        double fee;
    };
    QList<QPair<int, int>> four;
    for (int k = 1; k <= 12; ++k)
        four << qMakePair(2566, k);
    four << qMakePair(2567, 1) << qMakePair(2567, 2) << qMakePair(2567, 3);
    const QList<Owed> expected{
        {"1", {{2567, 3}}, 1000},
        {"7", {{2567, 3}}, 500},
        {"2", {{2566, 12}, {2567, 1}}, 1000},
        {"3", {{2566, 8}, {2566, 9}, {2566, 10}, {2566, 11}, {2566, 12}}, 1000},
        {"4", four, 1000},
    };
    const std::array<QStringList, Arrears::kGroups> groupHouses{QStringList{"1", "7"}, QStringList{"2"},
                                                                QStringList{"3"}, QStringList{"4"}};
    std::array<double, Arrears::kGroups> groupAmount{};
    std::array<double, Arrears::kGroups> groupCharge{};
    double totalCharge = 0;
    for (const Owed& o : expected) {
        const int g = int(Arrears::groupOf(int(o.months.size())));
        groupAmount[size_t(g)] += o.fee * double(o.months.size());
        for (const auto& [y, m] : o.months) {
            const double c = Arrears::lateCharge(o.fee, QDate(y - 543, m, 1).addMonths(1).addDays(-1), kToday, s);
            groupCharge[size_t(g)] += c;
            totalCharge += c;
        }
    }
    for (int g = 0; g < Arrears::kGroups; ++g) {
        const Arrears::GroupTotals& gt = l->groups[size_t(g)];
        QStringList houses;
        for (const Arrears::HouseArrears& h : gt.houses)
            houses << h.houseNo;
        QCOMPARE(houses, groupHouses[size_t(g)]);
        QCOMPARE(gt.amount, groupAmount[size_t(g)]);
        QCOMPARE(gt.charge, RoundMoney(groupCharge[size_t(g)]));
    }
    QCOMPARE(l->houses, 5);
    QCOMPARE(l->months, 1 + 1 + 2 + 5 + 15);
    QCOMPARE(l->amount, 1000.0 * 23 + 500);
    QCOMPARE(l->charge, RoundMoney(totalCharge));
    QVERIFY(l->charge > 0);
    // A housing estate may suspend services from 3 months owed; a condominium from 6, or as set.
    const auto suspended = [&](const Arrears::Settings& with) {
        QStringList out;
        const std::optional<Arrears::Ladder> built = Arrears::build(db, with, kToday, nullptr);
        for (const Arrears::GroupTotals& g : built->groups)
            for (const Arrears::HouseArrears& h : g.houses)
                if (h.mayBeSuspended)
                    out << h.houseNo;
        return out;
    };
    QCOMPARE(suspended(s), QStringList({"3", "4"}));
    Arrears::Settings condo = s;
    condo.kind = Arrears::EstateKind::Condominium;
    QCOMPARE(suspended(condo), QStringList{"4"});
    condo.suspendAfter = 2;
    QCOMPARE(suspended(condo), QStringList({"2", "3", "4"}));

    const Arrears::HouseArrears& two = l->groups[1].houses.front();
    QCOMPARE(Arrears::monthText(two.oldest().year, two.oldest().month), QStringLiteral("12/2566"));
    QCOMPARE(two.owner, QStringLiteral("เจ้าของ 2"));
    QCOMPARE(l->groups[0].houses.at(1).owner, QString()); // house 7 is not in the register
    // December 2566 owed 75 days (1 January to 15 March 2024) at 12 %: 1,000 x 0.12 x 75 / 366.
    QCOMPARE(two.months.front().charge, RoundMoney(120.0 * 75 / 366));
}

void TestArrears::ladderCsvAndReport()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    Fixture::house(db, "12", 50, QStringLiteral("สมชาย \"แดง\", ใจดี"));
    Fixture::house(db, "99/10", 50, QStringLiteral("สมหญิง"));
    payRow(db, "12", 2567, {});
    payRow(db, "99/10", 2566, months(1, 11)); // owes December 2566 alone
    const std::optional<Arrears::Ladder> l =
        Arrears::build(db, rates(12, 20, Arrears::ChargeBasis::ByMonth), kToday, nullptr);
    QVERIFY(l);

    const QString csv = f.path() + QStringLiteral("csv/arrears.csv");
    QString error;
    QVERIFY2(Arrears::writeCsv(*l, csv, &error), qPrintable(error));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("\r\n"));
    const CsvText t = readCsvText(FromCp874(bytes));
    QVERIFY(t.ok);
    // Heading, one line per group of houses and its total, the grand total (and the last line's end).
    QCOMPARE(t.rows.at(0).at(1), QStringLiteral("บ้านเลขที่"));
    const QStringList house12{QStringLiteral("ค้าง 3 - 5 เดือน"),
                              QStringLiteral("12"),
                              QStringLiteral("สมชาย \"แดง\", ใจดี"),
                              QStringLiteral("3"),
                              QStringLiteral("01/2567"),
                              QStringLiteral("3000.00"),
                              QString::number(l->groups[2].houses.front().charge, 'f', 2),
                              QStringLiteral("ระงับได้")}; // a housing estate: 3 months owed
    QVERIFY2(t.rows.contains(house12), qPrintable(FromCp874(bytes)));
    const QStringList total{
        QStringLiteral("รวมทั้งสิ้น"),          {}, {}, QStringLiteral("4"), {}, QStringLiteral("4000.00"),
        QString::number(l->charge, 'f', 2), {}};
    QVERIFY2(t.rows.contains(total), qPrintable(FromCp874(bytes)));

    const std::shared_ptr<Report> report = Arrears::report(*l, &error);
    QVERIFY2(report, qPrintable(error));
    const QString pdf = f.path() + QStringLiteral("arrears.pdf");
    QVERIFY2(ReportPdf::write(*report, pdf, &error), qPrintable(error));
    for (const QString& w :
         {QStringLiteral("รายงานลูกหนี้ค้างชำระ"), QStringLiteral("ค้าง 1 เดือน"), QStringLiteral("ค้าง 3 - 5 เดือน"),
          QStringLiteral("99/10"), QStringLiteral("12/2566"), QStringLiteral("3,000.00"), QStringLiteral("4,000.00")})
        QVERIFY2(PdfText::contains(pdf, w), qPrintable(w + " in " + PdfText::read(pdf)));
}

void TestArrears::certificateIssuedAndCopied()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    Fixture::house(db, "12", 50, QStringLiteral("สมชาย ใจดี"));
    payRow(db, "12", 2566, months(1, 12));
    payRow(db, "12", 2567, {1, 2, 3}); // paid to 31 March 2567; April on have not begun
    const QDateTime now(kToday, QTime(9, 30));

    const NoDebt::Result first = NoDebt::issue(db, "12", now, "admin");
    QCOMPARE(int(first.status), int(NoDebt::Status::Issued));
    QCOMPARE(first.certificate.number, QStringLiteral("ND2567/0001"));
    QCOMPARE(first.certificate.paidTo, QDate(2024, 3, 31));
    const NoDebt::Result second = NoDebt::issue(db, "12", now.addSecs(60), "admin");
    QCOMPARE(second.certificate.number, QStringLiteral("ND2567/0002"));
    QCOMPARE(f.scalar("SELECT count(*) FROM no_debt_cert WHERE house_no = '12'").toInt(), 2);

    QString error;
    const std::optional<QList<NoDebt::Certificate>> kept = NoDebt::issued(db, "12", &error);
    QVERIFY2(kept && kept->size() == 2, qPrintable(error));
    QCOMPARE(kept->front().number, QStringLiteral("ND2567/0002"));
    QCOMPARE(kept->front().owner, QStringLiteral("สมชาย ใจดี"));
    QCOMPARE(kept->front().paidTo, QDate(2024, 3, 31));

    NoDebt::Letterhead head;
    head.office.name = QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ");
    head.office.add1 = QStringLiteral("99 ถนนทดสอบ");
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    head.logo = logo;
    for (const bool copy : {false, true}) {
        const std::shared_ptr<Report> r = NoDebt::layOut(kept->front(), head, copy, &error);
        QVERIFY2(r, qPrintable(error));
        const QString pdf = f.path() + (copy ? QStringLiteral("copy.pdf") : QStringLiteral("cert.pdf"));
        QVERIFY2(ReportPdf::write(*r, pdf, &error), qPrintable(error));
        for (const QString& w : {QStringLiteral("หนังสือรับรองการปลอดหนี้"), QStringLiteral("ND2567/0002"),
                                 QStringLiteral("สมชาย ใจดี"), QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ"),
                                 QStringLiteral("ชำระแล้วถึงวันที่ : 31 มีนาคม พ.ศ. 2567"), QStringLiteral("ผู้จัดการนิติบุคคล")})
            QVERIFY2(PdfText::contains(pdf, w), qPrintable(w + " in " + PdfText::read(pdf)));
        QCOMPARE(PdfText::contains(pdf, QStringLiteral("สำเนา")), copy);
    }
}

void TestArrears::certificateRefused()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    Fixture::house(db, "12", 50);
    Fixture::house(db, "14", 50);
    payRow(db, "12", 2566, months(1, 11)); // December 2566 owed
    payRow(db, "12", 2567, {1, 3});        // February 2567 owed
    payRow(db, "14", 2567, {});            // nothing paid yet
    const QDateTime now(kToday, QTime(9, 30));

    const NoDebt::Result owes = NoDebt::issue(db, "12", now, "admin");
    QCOMPARE(int(owes.status), int(NoDebt::Status::Owes));
    QCOMPARE(owes.owed.size(), 2);
    QCOMPARE(owes.message,
             QStringLiteral("ออกหนังสือรับรองการปลอดหนี้ไม่ได้ : บ้านเลขที่ 12 ยังค้างชำระ 2 เดือน : 12/2566, 02/2567"));
    QCOMPARE(int(NoDebt::issue(db, "14", now, "admin").status), int(NoDebt::Status::Owes));
    QCOMPARE(int(NoDebt::issue(db, "77", now, "admin").status), int(NoDebt::Status::NotResident));
    QCOMPARE(f.scalar("SELECT count(*) FROM no_debt_cert").toInt(), 0);

    // Once paid, the same house gets its certificate.
    QSqlQuery q(db);
    QVERIFY(q.exec("UPDATE pay SET m12_price = 1000 WHERE house_no = '12' AND period = '2566'"));
    QVERIFY(q.exec("UPDATE pay SET m2_price = 1000 WHERE house_no = '12' AND period = '2567'"));
    QCOMPARE(int(NoDebt::issue(db, "12", now, "admin").status), int(NoDebt::Status::Issued));
}

void TestArrears::certificateNeedsUpgradedFile()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    Fixture::house(f.db(), "12", 50);
    payRow(f.db(), "12", 2567, months(1, 12));
    QString error;
    QVERIFY2(makeVersionOne(f.db(), &error), qPrintable(error));
    const NoDebt::Result r = NoDebt::issue(f.db(), "12", QDateTime(kToday, QTime(9, 0)), "admin");
    QCOMPARE(int(r.status), int(NoDebt::Status::NoTable));
    QVERIFY2(r.message.contains(QStringLiteral("ปรับรุ่น")), qPrintable(r.message));
    QVERIFY(!NoDebt::issued(f.db(), "12", &error));
    QCOMPARE(Schema::upgrade(f.db(), &error), Schema::UpgradeResult::Upgraded);
    QCOMPARE(int(NoDebt::issue(f.db(), "12", QDateTime(kToday, QTime(9, 0)), "admin").status),
             int(NoDebt::Status::Issued));
}

void TestArrears::reminderLettersWithQr()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    Fixture::house(db, "12", 50, QStringLiteral("สมชาย ใจดี"));
    Fixture::house(db, "99/10", 50, QStringLiteral("สมหญิง รักดี"));
    payRow(db, "12", 2566, months(1, 11)); // December 2566 and January to March 2567 owed
    payRow(db, "12", 2567, {});
    payRow(db, "99/10", 2567, {1, 2}); // March 2567 owed
    Arrears::Settings s = rates(12, 20, Arrears::ChargeBasis::ByMonth);
    s.reminderText = Arrears::defaultReminderTexts();
    s.reminderText[2] = QStringLiteral("ข้อความเตือนครั้งสุดท้ายของสำนักงาน");
    const std::optional<Arrears::Ladder> l = Arrears::build(db, s, kToday, nullptr);
    QVERIFY(l);
    const Arrears::HouseArrears twelve = l->groups[2].houses.front();
    const Arrears::HouseArrears ninetyNine = l->groups[0].houses.front();
    QCOMPARE(twelve.houseNo, QStringLiteral("12"));
    const QList<Reminders::Letter> letters{Reminders::letterFor(twelve, 3, kToday),
                                           Reminders::letterFor(ninetyNine, 1, kToday)};
    NoDebt::Letterhead head;
    head.office.name = QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ");
    const ThaiQr::Target biller{ThaiQr::TargetKind::BillPayment, QStringLiteral("0994000165501"), QStringLiteral("01")};
    QString error;
    QStringList notices;
    const std::shared_ptr<Report> r = Reminders::layOut(letters, head, s, biller, &error, &notices);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(r->pageCount(), 2);
    QCOMPARE(notices, QStringList());
    const QString pdf = f.path() + QStringLiteral("letters.pdf");
    QVERIFY2(ReportPdf::write(*r, pdf, &error), qPrintable(error));

    // The first page: the final notice to house 12, its months, charge and total, and the QR for it.
    const double total12 = RoundMoney(twelve.amount + twelve.charge);
    QCOMPARE(twelve.amount, 4000.0);
    QVERIFY(twelve.charge > 0);
    for (const QString& w :
         {QStringLiteral("หนังสือแจ้งเตือนครั้งสุดท้าย"), QStringLiteral("สมชาย ใจดี"),
          QStringLiteral("ข้อความเตือนครั้งสุดท้ายของสำนักงาน"), QStringLiteral("12/2566"), QStringLiteral("03/2567"),
          FormatMask(twelve.charge, QStringLiteral("###,###,##0.00")),
          QString(QStringLiteral("รวมที่ต้องชำระทั้งสิ้น ") + FormatMask(total12, QStringLiteral("###,###,##0.00"))),
          QStringLiteral("กรุณาชำระภายในวันที่ 30/03/2567"), QStringLiteral("นิติบุคคลหมู่บ้านทดสอบ")})
        QVERIFY2(PdfText::contains(pdf, w, 1), qPrintable(w + " in " + PdfText::read(pdf, 1)));
    QVERIFY(!PdfText::contains(pdf, QStringLiteral("99/10"), 1));
    const std::optional<QString> payload12 = ThaiQr::payload(biller, total12, "12", {}, &error);
    QVERIFY2(payload12, qPrintable(error));
    QCOMPARE(PdfText::qrCodes(pdf, 1), QStringList{*payload12});
    // The second: the first reminder to house 99/10, whose reference is 99Z10.
    QVERIFY(PdfText::contains(pdf, QStringLiteral("หนังสือแจ้งเตือนค้างชำระ ครั้งที่ 1"), 2));
    QVERIFY(PdfText::contains(pdf, QStringLiteral("สมหญิง รักดี"), 2));
    const double total99 = RoundMoney(ninetyNine.amount + ninetyNine.charge);
    QCOMPARE(PdfText::qrCodes(pdf, 2), QStringList{*ThaiQr::payload(biller, total99, "99/10", {}, &error)});
    QVERIFY(PdfText::qrCodes(pdf, 2).front().contains(QStringLiteral("99Z10")));
}

void TestArrears::remindersRecordedAndLevelled()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    QSqlDatabase& db = f.db();
    Fixture::house(db, "12", 50);
    payRow(db, "12", 2567, {});
    const Arrears::Settings s = rates(12, 12, Arrears::ChargeBasis::ByDay);
    const std::optional<Arrears::Ladder> l = Arrears::build(db, s, kToday, nullptr);
    QVERIFY(l);
    const Arrears::HouseArrears h = l->groups[2].houses.front();
    QString error;
    std::optional<QHash<QString, Reminders::Sent>> sent = Reminders::lastSent(db);
    QVERIFY(sent && sent->isEmpty());
    QCOMPARE(Reminders::nextLevel(std::nullopt), 1);

    for (int expected : {1, 2, 3, 3}) {
        sent = Reminders::lastSent(db);
        const int level = Reminders::nextLevel(sent->contains("12") ? std::optional(sent->value("12")) : std::nullopt);
        QCOMPARE(level, expected);
        QVERIFY2(Reminders::record(db, {Reminders::letterFor(h, level, kToday)}, QDateTime(kToday, QTime(10, 0)),
                                   "admin", &error),
                 qPrintable(error));
    }
    sent = Reminders::lastSent(db);
    QCOMPARE(sent->value("12").level, 3);
    QCOMPARE(sent->value("12").date, kToday);
    QCOMPARE(sent->value("12").amount, RoundMoney(h.amount + h.charge));
    QCOMPARE(Reminders::sentText(sent->value("12")), QStringLiteral("ครั้งสุดท้าย 15/03/2567"));
    QCOMPARE(f.scalar("SELECT count(*) FROM arrears_reminder").toInt(), 4);

    // A file of the first version keeps no letters: nothing is written, the office is told to upgrade.
    QVERIFY2(makeVersionOne(db, &error), qPrintable(error));
    QVERIFY(Reminders::lastSent(db)->isEmpty());
    QVERIFY(
        !Reminders::record(db, {Reminders::letterFor(h, 1, kToday)}, QDateTime(kToday, QTime(10, 0)), "admin", &error));
    QVERIFY2(error.contains(QStringLiteral("ปรับรุ่น")), qPrintable(error));
}

KORVANE_TEST_CLASS(TestArrears)
#include "test_arrears.moc"
