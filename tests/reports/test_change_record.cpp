#include "../printing/PrintTestUtil.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Cp874.h"
#include "common/CsvExport.h"
#include "common/Rights.h"
#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "reports/ReportsScreens.h"
#include "reports/Trep_change_log.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The period report of the record of changes to money, driven offscreen: its filters, the grid, the
// printout read back from its PDF and the CSV file's bytes; level 1 only, and nothing that changes an entry.
class TestChangeRecord final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void listsFiltersPrintsAndExports();
    void levelOneOnly();
    void olderFileIsSaid();

private:
    Rights::SessionAccount m_account;
};

namespace {

struct Office {
    TestDataFolder f;
    TestContext t;
    Office()
    {
        f.fillSession(t.session);
        t.session.UserLevel = 1;
        t.clock.set(QDateTime::currentDateTime());
    }
};

// Entries as the program's writers leave them: a tax invoice added and deleted by somchai, a debtor
// month changed by malee, and one of last year that no period of this month holds.
void record(QSqlDatabase& db, Rights::SessionAccount& account)
{
    const QVariantMap tax{{QStringLiteral("inv_no"), QStringLiteral("TAX0000009")},
                          {QStringLiteral("house_no"), QStringLiteral("12/3")},
                          {QStringLiteral("total"), 1070.0}};
    QVariantMap month{{QStringLiteral("house_no"), QStringLiteral("7")},
                      {QStringLiteral("period"), QStringLiteral("2567")},
                      {QStringLiteral("m3_price"), -1000.0}};
    QString error;
    // The accounts the entries name: every write checks the one logged in.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES "
                                      "('somchai', 'x', 'Somchai', 1, ''), ('malee', 'x', 'Malee', 1, '')"));
    account.loggedIn(QStringLiteral("somchai"), 1);
    QVERIFY(ChangeLog::record(db, QStringLiteral("invoice"), QStringLiteral("TAX0000009"), std::nullopt, tax, &error));
    QVERIFY(ChangeLog::record(db, QStringLiteral("invoice"), QStringLiteral("TAX0000009"), tax, std::nullopt, &error));
    account.loggedIn(QStringLiteral("malee"), 1);
    const QVariantMap before = month;
    month.insert(QStringLiteral("m3_price"), -750.0);
    QVERIFY(ChangeLog::record(db, QStringLiteral("pay"), QStringLiteral("7|2567"), before, month, &error));
    account.loggedOut();
    QSqlQuery(db).exec(QStringLiteral(
        "INSERT INTO change_log (at, usrname, workstation, table_name, row_key, action, before_row, after_row) "
        "VALUES ('2020-01-15T10:00:00', 'somchai', 'old', 'invoice', 'RCPT0000001', 'I', '', '{}')"));
}

// The screen of its menu item, shown.
std::unique_ptr<Trep_change_log> open(Office& o)
{
    ScreenTable table;
    addReportsScreens(table);
    auto* w = qobject_cast<Trep_change_log*>(table.value(QStringLiteral("mchange_log")).create(o.t.ctx));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        QTest::qWait(20);
    return std::unique_ptr<Trep_change_log>(w);
}

QStringList column(Trep_change_log& s, int c)
{
    QStringList out;
    QAbstractItemModel* m = s.Grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

} // namespace

void TestChangeRecord::cleanup()
{
    m_account.loggedOut();
}

void TestChangeRecord::listsFiltersPrintsAndExports()
{
    Office o;
    record(o.f.db(), m_account);
    auto s = open(o);
    QCOMPARE(s->windowTitle(), QStringLiteral("บันทึกการเปลี่ยนแปลงข้อมูลการเงิน"));
    QVERIFY(!s->ButtonReport->isEnabled());
    s->ButtonProcess->click();
    QVERIFY(o.t.dialogs.shown.isEmpty());
    // This month: the three entries of today, oldest first; last year's is not in the period.
    QCOMPARE(column(*s, 4), (QStringList{"TAX0000009", "TAX0000009", "7|2567"}));
    QCOMPARE(column(*s, 5), (QStringList{"เพิ่ม", "ลบ", "แก้ไข"}));
    QCOMPARE(column(*s, 1), (QStringList{"somchai", "somchai", "malee"}));
    QCOMPARE(column(*s, 3), (QStringList{"ใบจำหน่าย", "ใบจำหน่าย", "ตารางลูกหนี้"}));
    QCOMPARE(column(*s, 6).at(2), QStringLiteral("เดือน 3: -1000 → -750"));
    QVERIFY2(column(*s, 6).at(1).contains(QStringLiteral("เลขใบสำคัญ: TAX0000009 →")), qPrintable(column(*s, 6).at(1)));
    QCOMPARE(s->LabelCount->text(), QStringLiteral("รวม 3 รายการ"));
    QCOMPARE(s->Grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The filters, each alone: a table, a user, a document number.
    s->ComboTable->setCurrentIndex(s->ComboTable->findText(QStringLiteral("ตารางลูกหนี้")));
    s->ButtonProcess->click();
    QCOMPARE(column(*s, 4), QStringList{"7|2567"});
    s->ComboTable->setCurrentIndex(0);
    s->EditUser->setText(QStringLiteral("somchai"));
    s->ButtonProcess->click();
    QCOMPARE(column(*s, 1), (QStringList{"somchai", "somchai"}));
    s->EditUser->clear();
    s->EditDocument->setText(QStringLiteral("TAX0000009"));
    s->ButtonProcess->click();
    QCOMPARE(column(*s, 5), (QStringList{"เพิ่ม", "ลบ"}));
    // The whole of 2020 holds only the old entry.
    s->EditDocument->clear();
    s->DateFrom->setText(QStringLiteral("01/01/2563"));
    s->DateTo->setText(QStringLiteral("31/12/2563"));
    s->ButtonProcess->click();
    QCOMPARE(column(*s, 4), QStringList{"RCPT0000001"});
    s->DateFrom->setText(FormatThaiDate(o.t.clock.today()));
    s->DateTo->setText(FormatThaiDate(o.t.clock.today()));
    s->ButtonProcess->click();
    QCOMPARE(s->Grid->model()->rowCount(), 3);

    // The printout, through the preview, read back from its PDF.
    s->ButtonReport->click();
    QCOMPARE(o.t.desktop.previews.size(), 1);
    QTemporaryDir dir;
    const QString text = PdfText::read(writePdf(dir, *o.t.desktop.previews.at(0), QStringLiteral("change_log")));
    for (const QString& expected :
         {QStringLiteral("บันทึกการเปลี่ยนแปลงข้อมูลการเงิน"), QStringLiteral("ก่อน → หลัง"), QStringLiteral("TAX0000009"),
          QStringLiteral("malee"), QStringLiteral("เดือน 3: -1000 → -750"), QStringLiteral("รวม 3 รายการ")})
        QVERIFY2(text.contains(PdfText::normalize(expected)), qPrintable(expected + QStringLiteral(" in ") + text));

    // The CSV file: CP874, quoted fields, CR LF, the arrow written as "->".
    s->ButtonCsv->click();
    const QString path = o.f.path() + QStringLiteral("csv/change_log.csv");
    QCOMPARE(o.t.dialogs.shown, QStringList(QStringLiteral("info: ") + csvSavedMessage(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(
        ToCp874(u"\"วันที่ เวลา\",\"ผู้ใช้\",\"เครื่อง\",\"ข้อมูล\",\"รายการ\",\"การแก้ไข\",\"ก่อน -> หลัง\"\r\n")));
    const QStringList lines = FromCp874(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(3).endsWith(QStringLiteral(",\"malee\",\"") + QSysInfo::machineHostName() +
                                  QStringLiteral("\",\"ตารางลูกหนี้\",\"7|2567\",\"แก้ไข\",\"เดือน 3: -1000 -> -750\"")),
             qPrintable(lines.at(3)));

    // Nothing on the screen changes or deletes an entry.
    QStringList buttons;
    for (const QPushButton* b : s->findChildren<QPushButton*>())
        buttons << b->objectName();
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"ButtonClose", "ButtonCsv", "ButtonProcess", "ButtonReport"}));
}

// Level 1 only: a lower level is refused on opening and at every button, and nothing is read.
void TestChangeRecord::levelOneOnly()
{
    Office o;
    record(o.f.db(), m_account);
    o.t.session.UserLevel = 2;
    auto s = open(o);
    QCOMPARE(o.t.dialogs.shown, QStringList(QStringLiteral("info: ") + Rights::refusedMessage()));
    QVERIFY(!s->ButtonProcess->isEnabled());
    o.t.dialogs.clear();
    o.t.session.UserLevel = 1;
    s->ButtonProcess->setEnabled(true);
    s->ButtonProcess->click();
    QCOMPARE(s->Grid->model()->rowCount(), 3);
    // Lowered while open: the printout and the export are refused.
    o.t.session.UserLevel = 3;
    s->ButtonReport->click();
    s->ButtonCsv->click();
    QCOMPARE(o.t.dialogs.shown, (QStringList{QStringLiteral("info: ") + Rights::refusedMessage(),
                                             QStringLiteral("info: ") + Rights::refusedMessage()}));
    QVERIFY(o.t.desktop.previews.isEmpty());
    QVERIFY(!QFile::exists(o.f.path() + QStringLiteral("csv/change_log.csv")));
}

// A file without the record says it must be upgraded first.
void TestChangeRecord::olderFileIsSaid()
{
    Office o;
    o.f.exec("DROP TABLE change_log");
    auto s = open(o);
    QCOMPARE(o.t.dialogs.shown, QStringList(QStringLiteral("info: ") + ChangeRecord::notUpgradedMessage()));
    QVERIFY(!s->ButtonProcess->isEnabled());
}

KORVANE_TEST_CLASS(TestChangeRecord)
#include "test_change_record.moc"
