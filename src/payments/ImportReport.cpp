/*
 * Reads one stored bank import back from the database and gives it out as a CSV file, as a printed
 * list, or as a single batch of receipts. read() fills a Record from two queries, the import's
 * totals and its payment lines; writeCsv() and layOut() work on that Record without the database
 * and word a line's result through outcomeText(). receiptBatch() goes back to the database for the
 * receipt numbers it is given, such as those of Record::receipts(). lastImport() gives an id that
 * read() can take, or 0 when there is none.
 */
#include "payments/ImportReport.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "data/Sql.h"
#include "documents/CommonFee.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptPrint.h"
#include "printing/Report.h"
#include "printing/ReportDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

namespace ImportReport {
namespace {

const QString kReadFailed = QStringLiteral("อ่านรายการนำเข้าการชำระเงินไม่ได้");

// Returns false in every case, so that a bool function can end with it; the others call it for the
// message and return their own empty value. A null error is allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// One CSV line: texts double-quoted in CP874, money with two decimals, whole numbers as they are.
void csvLine(QByteArray& out, const QVariantList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const QVariant& v = fields.at(i);
        // The type held by the QVariant decides the form: a double 1234.5 comes out as 1234.50, an
        // int 7 as 7, and other types as quoted text. Changing a field's type in Line or Record
        // therefore changes the CSV.
        if (v.typeId() == QMetaType::Double)
            out += QByteArray::number(v.toDouble(), 'f', 2);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            out += QByteArray::number(v.toLongLong());
        else
            AppendCsvQuoted(out, v.toString(), '"');
    }
    out += "\r\n";
}

// Makes the same two tests in the same order as groupRank(). They must stay in step, or lines of
// one group name would no longer stand together after the sort in layOut().
QString groupOf(const Line& l)
{
    if (PaymentImport::madeReceipt(l.status))
        return QStringLiteral("ใบเสร็จที่ออก");
    if (PaymentImport::waitsForReview(l.status))
        return QStringLiteral("รายการรอตรวจ");
    return QStringLiteral("ยังไม่ได้บันทึก");
}

int groupRank(const Line& l)
{
    return PaymentImport::madeReceipt(l.status) ? 0 : PaymentImport::waitsForReview(l.status) ? 1 : 2;
}

} // namespace

QStringList Record::receipts() const
{
    QStringList out;
    for (const Line& l : lines)
        if (!l.receipt.isEmpty())
            out << l.receipt;
    return out;
}

std::optional<Record> read(QSqlDatabase& db, qint64 importId, QString* error)
{
    // Asked first, so that a database without the import tables gives the upgrade message and not
    // a failed query.
    if (!PaymentImport::tablesReady(db)) {
        fail(error, PaymentImport::upgradeFirstMessage());
        return std::nullopt;
    }
    Record r;
    QSqlQuery q(db);
    // The columns are read below by position, so a new one belongs at the end of the list, or the
    // indexes must be moved with it.
    q.prepare(QStringLiteral("select id, file_name, file_hash, layout, imported_at, usrname, details, detail_sum, "
                             "posted, posted_sum, review, review_sum, duplicates from bank_import where id = :id"));
    q.bindValue(QStringLiteral(":id"), importId);
    if (!Sql::exec(q, nullptr, "bank import report")) {
        fail(error, kReadFailed);
        return std::nullopt;
    }
    if (!q.next()) {
        fail(error, QStringLiteral("ไม่พบรายการนำเข้าที่เลือก"));
        return std::nullopt;
    }
    r.id = q.value(0).toLongLong();
    r.fileName = q.value(1).toString();
    r.hash = q.value(2).toString();
    r.layout = q.value(3).toString();
    r.importedAt = q.value(4).toString();
    r.user = q.value(5).toString();
    r.details = q.value(6).toInt();
    r.detailSum = q.value(7).toDouble();
    r.posted = q.value(8).toInt();
    r.postedSum = q.value(9).toDouble();
    r.review = q.value(10).toInt();
    r.reviewSum = q.value(11).toDouble();
    r.duplicates = q.value(12).toInt();
    // Ends the first result before the same query object is prepared again; its values are already
    // copied into r.
    q.finish();
    // Line order is what layOut() keeps within its groups; id settles rows with the same line
    // number. An import without rows here still gives a Record.
    q.prepare(QStringLiteral("select line_no, pay_date, pay_time, ref1, ref2, payer, txn_no, house_no, amount, status, "
                             "receipt_no, reason from bank_payment where import_id = :id order by line_no, id"));
    q.bindValue(QStringLiteral(":id"), importId);
    if (!Sql::exec(q, nullptr, "bank import report payments")) {
        fail(error, kReadFailed);
        return std::nullopt;
    }
    while (q.next()) {
        Line l;
        l.line = q.value(0).toInt();
        l.payDate = q.value(1).toString();
        l.payTime = q.value(2).toString();
        l.ref1 = q.value(3).toString();
        l.ref2 = q.value(4).toString();
        l.payer = q.value(5).toString();
        l.txn = q.value(6).toString();
        l.house = q.value(7).toString();
        l.amount = q.value(8).toDouble();
        l.status = q.value(9).toString();
        l.receipt = q.value(10).toString();
        l.reason = PaymentImport::reasonOf(q.value(11).toString());
        r.lines << l;
    }
    return r;
}

qint64 lastImport(QSqlDatabase& db)
{
    if (!PaymentImport::tablesReady(db))
        return 0;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("select max(id) from bank_import")) || !Sql::exec(q, nullptr, "last bank import") ||
        !q.next())
        return 0;
    // max(id) over an empty table still returns one row, holding null, which reads as 0. Missing
    // tables, a failed query and an empty table therefore look alike to the caller.
    return q.value(0).toLongLong();
}

QString outcomeText(const Line& l)
{
    if (PaymentImport::madeReceipt(l.status))
        return PaymentImport::statusText(l.status) + QStringLiteral(" ") + l.receipt;
    if (PaymentImport::waitsForReview(l.status))
        return PaymentImport::statusText(l.status) + QStringLiteral(" : ") + PaymentImport::reasonText(l.reason);
    return PaymentImport::statusText(l.status);
}

bool writeCsv(const Record& r, const QString& path, QString* error)
{
    QByteArray out;
    csvLine(out, {QStringLiteral("แฟ้ม"), r.fileName, QStringLiteral("รหัสแฟ้ม (SHA-256)"), r.hash});
    csvLine(out,
            {QStringLiteral("รูปแบบ"), r.layout, QStringLiteral("ผู้นำเข้า"), r.user, QStringLiteral("เมื่อ"), r.importedAt});
    csvLine(out, {QStringLiteral("รายการในแฟ้ม"), r.details, r.detailSum, QStringLiteral("ออกใบเสร็จ"), r.posted,
                  r.postedSum, QStringLiteral("รอตรวจ"), r.review, r.reviewSum, QStringLiteral("ซ้ำ"), r.duplicates});
    // Eleven titles, in the same order as the eleven values written for a line below; a column
    // must be added to both.
    csvLine(out, {QStringLiteral("บรรทัด"), QStringLiteral("วันที่"), QStringLiteral("เวลา"), QStringLiteral("อ้างอิง 1"),
                  QStringLiteral("อ้างอิง 2"), QStringLiteral("ผู้ชำระ"), QStringLiteral("เลขที่รายการ"),
                  QStringLiteral("บ้านเลขที่"), QStringLiteral("จำนวนเงิน"), QStringLiteral("ใบเสร็จเลขที่"),
                  QStringLiteral("ผล")});
    for (const Line& l : r.lines)
        csvLine(out, {l.line, l.payDate, l.payTime, l.ref1, l.ref2, l.payer, l.txn, l.house, l.amount, l.receipt,
                      outcomeText(l)});
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The data goes to a temporary file and takes the target's place only at commit(), so a failed
    // open or a short write leaves an earlier CSV as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(error, kMsgCsvNotSaved);
    return true;
}

std::shared_ptr<Report> layOut(const Record& r, const QDate& printDate, QString* error)
{
    using namespace PrintoutSupport;
    ReportDefinition def;
    def.title = QStringLiteral("รายงานการนำเข้าการชำระเงินจากธนาคาร");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);
    def.printDate = printDate;
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(ReportFont::pixelsToPoints(14));
    const ReportFont head = body.withBold();
    const double h = 5;
    const QString money = QStringLiteral("###,###,##0.00");

    // Receipts made first, then what waits, then what is not posted yet; each in the file's order.
    QList<Line> lines = r.lines;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return groupRank(a) < groupRank(b); });
    ReportRowList rows;
    // The names set here are the ones the columns, the group heading and groupField refer to; a
    // name changed in one place must be changed in the others.
    for (const Line& l : std::as_const(lines))
        rows.append({{QStringLiteral("group"), groupOf(l)},
                     {QStringLiteral("line"), l.line},
                     {QStringLiteral("date"), l.payDate},
                     {QStringLiteral("ref1"), l.ref1},
                     {QStringLiteral("payer"), l.payer},
                     {QStringLiteral("amount"), l.amount},
                     {QStringLiteral("outcome"), outcomeText(l)}});

    // The five fixed widths, 12 + 22 + 24 + 50 + 26, make 134, and the outcome takes what the band
    // has left: 56 on a band 190 wide. Change the 134 with any of them.
    const QList<ListColumn> cols{{QStringLiteral("บรรทัด"), QStringLiteral("line"), 12, {}, true},
                                 {QStringLiteral("วันที่"), QStringLiteral("date"), 22, {}, false},
                                 {QStringLiteral("อ้างอิง 1"), QStringLiteral("ref1"), 24, {}, false},
                                 {QStringLiteral("ผู้ชำระ"), QStringLiteral("payer"), 50, {}, false},
                                 {QStringLiteral("จำนวนเงิน"), QStringLiteral("amount"), 26, money, true},
                                 {QStringLiteral("ผล"), QStringLiteral("outcome"), width - 134, {}, false}};

    // 6 * 5 + 4 = 34 holds the five facts, which begin at 9 and take 5 each: 9 + 25 = 34. A sixth
    // fact needs a higher band.
    def.addBand(BandKind::Title, 6 * h + 4, QStringLiteral("Title"));
    def.addBand(BandKind::PageHeader, 8, QStringLiteral("PageHeader"));
    def.addBand(BandKind::GroupHeader, h + 1, QStringLiteral("GroupHeader")).groupField = QStringLiteral("group");
    def.addBand(BandKind::Detail, h, QStringLiteral("Detail"));
    def.addBand(BandKind::PageFooter, 8, QStringLiteral("PageFooter"));
    ReportBand& title = *def.band(QStringLiteral("Title"));
    ReportBand& header = *def.band(QStringLiteral("PageHeader"));
    ReportBand& groupHead = *def.band(QStringLiteral("GroupHeader"));
    ReportBand& detail = *def.band(QStringLiteral("Detail"));
    ReportBand& footer = *def.band(QStringLiteral("PageFooter"));

    title.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 8), def.title,
                                     formFont(ReportFont::pixelsToPoints(20), true), Qt::AlignHCenter | Qt::AlignTop);
    title.items << ReportItem::systemValue(QStringLiteral("Date"), QRectF(width - 50, 8, 50, h), SystemValue::PrintDate,
                                           body, QStringLiteral("ณ วันที่ "), Qt::AlignRight | Qt::AlignTop);
    // File name and layout go in through one arg() call, which replaces both markers in a single
    // pass, so a file name containing %2 is printed as it is. The chained calls insert only
    // numbers.
    const QStringList facts{QStringLiteral("แฟ้ม %1 (%2)").arg(r.fileName, r.layout),
                            QStringLiteral("รหัสแฟ้ม %1").arg(r.hash),
                            QStringLiteral("นำเข้าโดย %1 เมื่อ %2").arg(r.user, r.importedAt),
                            QStringLiteral("รายการในแฟ้ม %1 รายการ %2 บาท, ซ้ำ %3 รายการ")
                                .arg(r.details)
                                .arg(FormatMask(r.detailSum, money).trimmed())
                                .arg(r.duplicates),
                            QStringLiteral("ออกใบเสร็จ %1 รายการ %2 บาท, รอตรวจ %3 รายการ %4 บาท")
                                .arg(r.posted)
                                .arg(FormatMask(r.postedSum, money).trimmed())
                                .arg(r.review)
                                .arg(FormatMask(r.reviewSum, money).trimmed())};
    for (int i = 0; i < facts.size(); ++i)
        title.items << fitted(
            ReportItem::label(QStringLiteral("Fact%1").arg(i), QRectF(0, 9 + i * h, width - 52, h), facts.at(i), body));

    placeColumns(header, detail, cols, 1, h, head, body);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 0.5, width, 0, 0.3);
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 6.5, width, 0, 0.3);
    groupHead.items << ReportItem::data(QStringLiteral("Group"), QRectF(0, 0.5, width, h), QStringLiteral("group"),
                                        head);
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 30, 2, 30, h),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);
    return def.layOut(rows, error);
}

std::shared_ptr<Report> receiptBatch(QSqlDatabase& db, const QString& appPath, const QStringList& receipts,
                                     QString* error)
{
    if (receipts.isEmpty()) {
        fail(error, QStringLiteral("การนำเข้านี้ยังไม่ได้ออกใบเสร็จ"));
        return nullptr;
    }
    const std::optional<QVariantHash> settings = ReceiptData::readSettings(db, error);
    if (!settings)
        return nullptr;
    const std::optional<ReceiptMember> member = ReceiptPrint::memberFor(*settings);
    if (!member) {
        fail(error, ReceiptPrint::unknownLayoutMessage());
        return nullptr;
    }
    std::shared_ptr<Report> batch;
    for (const QString& no : receipts) {
        std::optional<ReceiptData> data = ReceiptData::readDocument(db, appPath, no, error);
        if (!data)
            return nullptr;
        // A document that was read but has an empty header is taken as no such receipt. One
        // receipt that fails ends the whole batch, and pages laid out so far are dropped.
        if (data->header.isEmpty()) {
            fail(error, QStringLiteral("ไม่พบใบเสร็จเลขที่ %1").arg(no));
            return nullptr;
        }
        // A type other than 2, text that is no number included, is treated as 1.
        data->docType = data->head(QStringLiteral("inv_type")).toInt() == 2 ? 2 : 1;
        data->variant = 2;
        // The shares must be looked up before the next step, as data is moved into the layout
        // there and must not be read again.
        data->houseShares = CommonFee::houseShares(db, data->head(QStringLiteral("house_no")));
        const std::shared_ptr<Report> one = ReceiptLayout(*member, std::move(*data)).layOut(error);
        if (!one)
            return nullptr;
        // The first receipt's report itself becomes the batch and gets a new title; later ones
        // only add their pages, so everything else about the batch comes from the first.
        if (!batch) {
            batch = one;
            batch->title = QStringLiteral("ใบเสร็จจากการนำเข้าการชำระเงิน");
        } else {
            batch->pages << one->pages;
        }
    }
    return batch;
}

} // namespace ImportReport
