#include "printing/ReceiptLayout.h"
#include "printing/ReceiptQr.h"

#include "common/BahtText.h"
#include "common/NumberFormat.h"
#include "common/Paths.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportPicture.h"
#include "printing/ThaiFonts.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace PrintoutSupport;

namespace {

// A caption of the printout, written in UTF-8 in the source.
QString thai(const char* text)
{
    return QString::fromUtf8(text);
}

QVariantHash rowOf(const QSqlQuery& q)
{
    QVariantHash row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i).toLower(), q.value(i));
    return row;
}

// Runs a prepared query and hands back its rows; nullopt with the read-failed message.
std::optional<QList<QVariantHash>> rowsOf(QSqlQuery& q, QString* error)
{
    q.setForwardOnly(true);
    if (!run(q, error))
        return std::nullopt;
    QList<QVariantHash> rows;
    while (q.next())
        rows.append(rowOf(q));
    return rows;
}

std::optional<QVariantHash> firstRow(QSqlQuery& q, QString* error)
{
    const std::optional<QList<QVariantHash>> rows = rowsOf(q, error);
    if (!rows)
        return std::nullopt;
    return rows->isEmpty() ? QVariantHash{} : rows->first();
}

// Settings, resident and logo: what every member reads besides its document.
bool readCommon(QSqlDatabase& db, const QString& appPath, ReceiptData& d, QString* error)
{
    const std::optional<QVariantHash> settings = ReceiptData::readSettings(db, error);
    if (!settings)
        return false;
    d.settings = *settings;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from customer where House_No =:mHouse_No "));
    q.bindValue(QStringLiteral(":mHouse_No"), d.head(QStringLiteral("house_no")));
    const std::optional<QVariantHash> resident = firstRow(q, error);
    if (!resident)
        return false;
    d.resident = *resident;
    // The logo is read only when it is printed; a missing or unreadable file prints without it.
    if (d.setting(QStringLiteral("line4")) != QStringLiteral("0"))
        d.logo = ReportPicture::load(dataFile(appPath, QStringLiteral("logo.bmp")));
    d.paymentQr = ThaiQr::load(appPath);
    return true;
}

} // namespace

std::optional<QVariantHash> ReceiptData::readSettings(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from vantosys "));
    return firstRow(q, error);
}

std::optional<ReceiptData> ReceiptData::readDocument(QSqlDatabase& db, const QString& appPath, const QString& docNo,
                                                     QString* error)
{
    ReceiptData d;
    d.docNo = docNo;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from Invoice where Inv_No = :mInv_No "));
    q.bindValue(QStringLiteral(":mInv_No"), docNo);
    const std::optional<QVariantHash> header = firstRow(q, error);
    if (!header)
        return std::nullopt;
    d.header = *header;
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral("select * from Invoice1 where Inv_No =:mInv_No order by auto "));
    lines.bindValue(QStringLiteral(":mInv_No"), docNo);
    const std::optional<QList<QVariantHash>> rows = rowsOf(lines, error);
    if (!rows)
        return std::nullopt;
    d.lines = *rows;
    if (!readCommon(db, appPath, d, error))
        return std::nullopt;
    return d;
}

std::optional<ReceiptData> ReceiptData::readBillNote(QSqlDatabase& db, const QString& appPath, const QString& invNo,
                                                     QString* error)
{
    ReceiptData d;
    d.docType = 1;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from bill_note where inv_no =:mInv_No "));
    q.bindValue(QStringLiteral(":mInv_No"), invNo);
    const std::optional<QVariantHash> header = firstRow(q, error);
    if (!header)
        return std::nullopt;
    if (header->isEmpty()) {
        // The work tables hold one note; another workstation's run has replaced this one.
        if (error)
            *error = QStringLiteral("ไม่พบใบแจ้งหนี้เลขที่ %1 ในตารางพิมพ์ "
                                    "(เครื่องอื่นอาจเพิ่งพิมพ์ใบแจ้งหนี้ของตนแทน) กรุณากดพิมพ์ใหม่อีกครั้ง ...")
                         .arg(invNo);
        return std::nullopt;
    }
    d.header = *header;
    d.docNo = d.head(QStringLiteral("inv_no"));
    QSqlQuery lines(db);
    // Table order is the order the note was written in: the months from January, then the fine.
    lines.prepare(QStringLiteral("select * from Bill_Note1 where inv_no =:mInv_No order by auto "));
    lines.bindValue(QStringLiteral(":mInv_No"), invNo);
    const std::optional<QList<QVariantHash>> rows = rowsOf(lines, error);
    if (!rows)
        return std::nullopt;
    d.lines = *rows;
    if (!readCommon(db, appPath, d, error))
        return std::nullopt;
    return d;
}

namespace ReceiptText {

QString documentNumber(const QString& docNo)
{
    return docNo.mid(0, 4) + QLatin1Char('-') + docNo.mid(4, 1) + QLatin1Char('-') + docNo.mid(5, 6);
}

QString sharesCaption(double shares)
{
    return thai("หุ้นสะสม  ") + QString::number(qRound64(shares)) + thai(" หุ้น");
}

QString sharesMoneyCaption(double shares)
{
    return thai("หุ้นสะสม  ") + QString::number(qRound64(shares) * 50) + thai(" บาท");
}

QString officeAddress(const ReceiptData& d)
{
    QString line;
    for (const char* c : {"of_add1", "of_add2", "of_add4", "of_zip"})
        line += d.setting(QLatin1String(c)).trimmed() + QLatin1Char(' ');
    return line;
}

QString officeContact(const ReceiptData& d, bool leadingBlank)
{
    QString line;
    const struct {
        const char* column;
        const char* caption;
    } parts[] = {{"of_tel", " Tel. "}, {"of_fax", " Fax. "}, {"of_email", " Email : "}};
    for (const auto& p : parts) {
        const QString v = d.setting(QLatin1String(p.column)).trimmed();
        if (!v.isEmpty())
            line += QLatin1String(p.caption) + v;
    }
    if (!leadingBlank && line.startsWith(QLatin1Char(' ')))
        line.remove(0, 1);
    return line;
}

QString taxIdLine(const ReceiptData& d)
{
    const QString id = d.setting(QStringLiteral("of_taxid"));
    return id.isEmpty() ? QString() : thai("เลขประจำตัวผู้เสียภาษี  ") + id;
}

QString residentLine1(const ReceiptData& d)
{
    QString line = d.cust(QStringLiteral("cust_add1")).trimmed();
    const QString add2 = d.cust(QStringLiteral("cust_add2")).trimmed();
    if (!add2.isEmpty())
        line += QLatin1Char(' ') + add2;
    return line;
}

QString residentLine2(const ReceiptData& d)
{
    QString line;
    for (const char* c : {"cust_add4", "cust_zip"}) {
        const QString v = d.cust(QLatin1String(c)).trimmed();
        if (!v.isEmpty())
            line += QLatin1Char(' ') + v;
    }
    const QString tel = d.cust(QStringLiteral("cust_tel")).trimmed();
    if (!tel.isEmpty())
        line += QStringLiteral(" Tel. ") + tel;
    const QString fax = d.cust(QStringLiteral("cust_fax")).trimmed();
    if (!fax.isEmpty())
        line += QStringLiteral(" Fax. ") + fax;
    return line;
}

QString residentOneLine(const ReceiptData& d)
{
    QString line = d.cust(QStringLiteral("cust_add1")).trimmed();
    for (const char* c : {"cust_add2", "cust_add4", "cust_zip"}) {
        const QString v = d.cust(QLatin1String(c)).trimmed();
        if (!v.isEmpty())
            line += QLatin1Char(' ') + v;
    }
    return line.trimmed();
}

QString partyLine(const ReceiptData& d)
{
    const QString two = QStringLiteral("  ");
    QString line = d.head(QStringLiteral("cust_name")) + two + d.cust(QStringLiteral("cust_add1"));
    for (const char* c : {"cust_add2", "cust_add4", "cust_zip", "cust_tel"}) {
        const QString v = d.cust(QLatin1String(c));
        if (!v.trimmed().isEmpty())
            line += two + v;
    }
    return line;
}

QString amountInWords(double amount, bool withZero)
{
    const QString plain = FormatNumber(amount, NumberMask::Plain);
    const bool print = withZero ? plain.toDouble() >= 0 : amount > 0;
    if (!print)
        return {};
    QString error;
    const QString words = BahtText(plain, &error);
    if (!error.isEmpty())
        return {};
    return QLatin1Char('<') + words + QLatin1Char('>');
}

QString lineDescription(const QVariantHash& line, bool shareAttribute)
{
    const QString code = line.value(QStringLiteral("pro_no")).toString();
    const QString name = line.value(QStringLiteral("pro_name")).toString();
    if (code == QStringLiteral("01")) {
        const QString end = line.value(QStringLiteral("date_end")).toString();
        return name + thai("  เดือน ") + end.mid(3, 2) + thai("  ปี ") + end.mid(6, 4);
    }
    if (shareAttribute && code == QStringLiteral("888"))
        return name + QLatin1Char(' ') + line.value(QStringLiteral("attrib")).toString();
    return name;
}

} // namespace ReceiptText

namespace {

DocumentTotals computeTotals(ReceiptMember member, const ReceiptData& d)
{
    QList<TotalsLine> lines;
    if (member == ReceiptMember::Tbill_note8) {
        // A billing line's amount is its stored price; the note carries no VAT.
        for (const QVariantHash& l : d.lines)
            lines.append({1.0, l.value(QStringLiteral("price")).toDouble(), 0, 0});
        return Totals::document(1, QString(), lines, d.headNumber(QStringLiteral("discount")));
    }
    for (const QVariantHash& l : d.lines)
        lines.append({l.value(QStringLiteral("pro_qty")).toDouble(), l.value(QStringLiteral("unit_price")).toDouble(),
                      l.value(QStringLiteral("discount")).toDouble(), l.value(QStringLiteral("tax_rate")).toDouble(),
                      l.value(QStringLiteral("v_status")).toString().trimmed()});
    return Totals::document(d.docType == 2 ? 2 : 1, d.setting(QStringLiteral("type_vat")), lines,
                            d.headNumber(QStringLiteral("discount")));
}

QString money(double v)
{
    return FormatNumber(v, NumberMask::Money);
}

// A text that runs on over more lines is set no smaller than this part of its size.
constexpr double kReadableScale = 0.85;
const QString kQtyMask = QStringLiteral("###,###,##0.00");
const QString kPriceMask = QStringLiteral("##,###,##0.00");
const QString kAmountMask = QStringLiteral("###,###,##0.00");

ReportFont thaiFont(double px, bool bold = false)
{
    ReportFont f;
    f.family = QStringLiteral("EucrosiaUPC");
    f.pointSize = ReportFont::pixelsToPoints(px);
    f.bold = bold;
    return f;
}

// Builds a band's items with less noise.
class Items final {
public:
    explicit Items(ReportBand& band) : m_band(band) {}
    ReportItem& label(const QString& name, double x, double y, double w, double h, const QString& text,
                      const ReportFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        m_band.items << fitted(ReportItem::label(name, QRectF(x, y, w, h), text, font, align));
        return m_band.items.last();
    }
    ReportItem& frame(const QString& name, double x, double y, double w, double h)
    {
        m_band.items << ReportItem::frame(name, QRectF(x, y, w, h), 0.25);
        return m_band.items.last();
    }
    ReportItem& rule(const QString& name, double x, double y, double w)
    {
        m_band.items << ReportItem::rule(name, x, y, w, 0, 0.2);
        return m_band.items.last();
    }
    ReportItem& field(const QString& name, double x, double y, double w, double h, const QString& field,
                      const ReportFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                      const QString& mask = {})
    {
        m_band.items << fitted(ReportItem::data(name, QRectF(x, y, w, h), field, font, align, mask));
        return m_band.items.last();
    }

private:
    ReportBand& m_band;
};

void show(QList<ReportBand>& bands, const QStringList& names, bool on)
{
    for (ReportBand& b : bands)
        for (ReportItem& i : b.items)
            if (names.contains(i.name))
                i.visible = on;
}

void showKind(QList<ReportBand>& bands, ItemKind kind, bool on)
{
    for (ReportBand& b : bands)
        if (b.kind != BandKind::Detail)
            for (ReportItem& i : b.items)
                if (i.kind == kind)
                    i.visible = on;
}

void setText(QList<ReportBand>& bands, const QString& name, const QString& text)
{
    for (ReportBand& b : bands)
        for (ReportItem& i : b.items)
            if (i.name == name) {
                i.text = text;
                i.field.clear();
            }
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr double kWidth = 200; // the width the bands are drawn for, mm

// Page geometry: the paper as designed, top and left margins from PRN_TOP and PRN_LEFT, the bottom margin
// what is left of the form's own (12.5 mm on long paper, 22 mm on short), never below zero.
void setPage(ReportDefinition& def, const ReceiptData& d, bool shortPaper)
{
    const double top = d.settings.value(QStringLiteral("prn_top")).toDouble();
    const double left = d.settings.value(QStringLiteral("prn_left")).toDouble();
    def.page.paperMm = shortPaper ? PageSetup::continuousForm() : PageSetup::letter();
    def.page.landscape = false;
    def.page.marginsMm =
        QMarginsF(std::max(0.0, left), std::max(0.0, top), 5.08, std::max(0.0, (shortPaper ? 22.0 : 12.5) - top));
}

struct Column {
    double x, w; // mm
};

// The columns of the lines on long paper, in mm.
struct LongColumns {
    Column first{1, 23}; // code or running number
    Column name{25, 80};
    Column qty{106, 20};
    Column unit{128, 15};
    Column unitPrice{144, 22};
    Column discount{167, 10};
    Column amount{178, 21};
};

// What the long-paper bands share: the member, its document and fonts, and the columns of the lines.
struct LongForm {
    const ReceiptData& data;
    ReceiptMember member;
    bool bill;
    bool numbered;
    bool vat;
    ReportFont cap;
    ReportFont capBold;
    ReportFont row;
    LongColumns columns;
};

// The page header: title, office, the party and document block, the column headings.
void addLongHeader(ReportDefinition& def, const LongForm& form)
{
    const ReceiptData& d = form.data;
    const bool bill = form.bill;
    const bool numbered = form.numbered;
    const bool vat = form.vat;
    const ReportFont &cap = form.cap, &capBold = form.capBold;
    const LongColumns& col = form.columns;
    // Page header
    ReportBand& header = def.addBand(BandKind::PageHeader, 91.0, QStringLiteral("PageHeader"));
    Items h(header);
    const bool logo = d.setting(QStringLiteral("line4")) != QStringLiteral("0");
    if (logo && !d.logo.isNull())
        header.items << ReportItem::picture(QStringLiteral("Logo"), QRectF(0.5, 12, 20.5, 20.5), d.logo);
    h.label(QStringLiteral("TitleThai"), 40, 0, kWidth - 80, 9, def.title, thaiFont(24, true), kCentre);
    h.label(QStringLiteral("TitleEnglish"), 40, 8.5, kWidth - 80, 6,
            bill ? QStringLiteral("Billing Note")
                 : (vat ? QStringLiteral("RECEIPT/TAX INVOICE") : QStringLiteral("RECEIPT")),
            capBold, kCentre);
    ReportItem& shares = h.label(QStringLiteral("Shares"), kWidth - 40, 0, 40, 6,
                                 ReceiptText::sharesCaption(d.houseShares), cap, kRight);
    shares.visible = form.member == ReceiptMember::TPrnDO8;
    // The office lines start beside the logo when it is printed.
    const double ox = reportPixelsToMm(logo ? 84 : 10);
    h.label(QStringLiteral("OfficeName"), ox, 15, kWidth - ox, 8, d.setting(QStringLiteral("of_name")),
            thaiFont(24, true));
    h.label(QStringLiteral("OfficeAddress"), ox, 23, kWidth - ox, 5.5, ReceiptText::officeAddress(d), cap);
    h.label(QStringLiteral("OfficeContact"), ox, 28.5, kWidth - ox, 5.5, ReceiptText::officeContact(d), cap);
    h.label(QStringLiteral("OfficeTaxId"), ox, 34, kWidth - ox, 5.5, ReceiptText::taxIdLine(d), cap);

    // The party and document block.
    constexpr double top = 42, rowH = 6.6, leftW = 128;
    h.frame(QStringLiteral("FrameParty"), 0, top, leftW, 35);
    h.frame(QStringLiteral("FrameDocument"), leftW + 1.5, top, kWidth - leftW - 1.5, 35);
    const double partyCaptionX = 1.5, partyValueX = 25, docCaptionX = leftW + 3, docValueX = leftW + 31,
                 docValueW = kWidth - docValueX - 1;
    h.label(QStringLiteral("CapHouse"), partyCaptionX, top + 1, 23, rowH, thai("บ้านเลขที่"), cap);
    h.label(QStringLiteral("HouseNo"), partyValueX, top + 1, leftW - partyValueX - 1, rowH,
            d.head(QStringLiteral("house_no")), cap);
    h.label(QStringLiteral("CapName"), partyCaptionX, top + 1 + rowH, 23, rowH, thai("ชื่อเจ้าบ้าน"), cap);
    h.label(QStringLiteral("CustName"), partyValueX, top + 1 + rowH, leftW - partyValueX - 1, rowH,
            bill ? d.cust(QStringLiteral("cust_name")) : d.head(QStringLiteral("cust_name")), cap);
    h.label(QStringLiteral("CapAddress"), partyCaptionX, top + 1 + 2 * rowH, 23, rowH, thai("ที่อยู่"), cap);
    // An address longer than its row runs on over both address rows, broken between words.
    const QString address1 = ReceiptText::residentLine1(d), address2 = ReceiptText::residentLine2(d);
    const bool runOn = ThaiFonts::textWidthMm(cap, address1) > leftW - partyValueX - 1;
    ReportItem& address =
        h.label(QStringLiteral("CustAddress1"), partyValueX, top + 1 + 2 * rowH, leftW - partyValueX - 1,
                runOn ? 2 * rowH : rowH, runOn ? address1 + address2 : address1, cap);
    address.wrap = runOn;
    address.minimumPointSize = cap.pointSize * kReadableScale;
    h.label(QStringLiteral("CustAddress2"), partyValueX, top + 1 + 3 * rowH, leftW - partyValueX - 1, rowH,
            runOn ? QString() : address2, cap)
        .visible = !runOn;
    h.label(QStringLiteral("CapRef"), partyCaptionX, top + 1 + 4 * rowH, 23, rowH, thai("อ้างถึง"), cap);
    h.label(QStringLiteral("RefOrder"), partyValueX, top + 1 + 4 * rowH, leftW - partyValueX - 1, rowH,
            d.head(QStringLiteral("ref_order")), cap);
    h.label(QStringLiteral("CapDate"), docCaptionX, top + 1, 27, rowH, thai("วันที่"), cap);
    h.label(QStringLiteral("InvDate"), docValueX, top + 1, docValueW, rowH, d.head(QStringLiteral("inv_date")), cap);
    h.label(QStringLiteral("CapDocNo"), docCaptionX, top + 1 + rowH, 27, rowH, thai("เลขที่"), cap);
    h.label(QStringLiteral("DocNo"), docValueX, top + 1 + rowH, docValueW, rowH,
            bill ? d.head(QStringLiteral("inv_no")) : ReceiptText::documentNumber(d.docNo), cap);
    h.label(QStringLiteral("CapStaff"), docCaptionX, top + 1 + 2 * rowH, 27, rowH, thai("พนักงาน"), cap);
    h.label(QStringLiteral("SaleNo"), docValueX, top + 1 + 2 * rowH, docValueW, rowH, d.head(QStringLiteral("sale_no")),
            cap);
    h.label(QStringLiteral("CapTerm"), docCaptionX, top + 1 + 3 * rowH, 27, rowH, thai("กำหนดชำระเงิน"), cap);
    h.label(QStringLiteral("CustCre"), docValueX, top + 1 + 3 * rowH, docValueW, rowH,
            d.head(QStringLiteral("cust_cre")), cap);
    h.label(QStringLiteral("CapDue"), docCaptionX, top + 1 + 4 * rowH, 27, rowH, thai("วันครบกำหนด"), cap);
    h.label(QStringLiteral("DueDate"), docValueX, top + 1 + 4 * rowH, docValueW, rowH,
            d.head(QStringLiteral("due_date")), cap);

    // The column headings.
    h.frame(QStringLiteral("FrameHeadings"), 0, 80, kWidth, 9);
    h.label(QStringLiteral("HeadFirst"), col.first.x, 81, col.first.w, 7, numbered ? thai("ลำดับที่") : thai("รหัสสินค้า"),
            capBold, kCentre);
    h.label(QStringLiteral("HeadName"), col.name.x, 81, col.name.w, 7, thai("รายการ"), capBold, kCentre);
    h.label(QStringLiteral("HeadQty"), col.qty.x, 81, col.qty.w, 7, thai("จำนวน"), capBold, kCentre);
    h.label(QStringLiteral("HeadUnit"), col.unit.x, 81, col.unit.w, 7, thai("หน่วย"), capBold, kCentre);
    h.label(QStringLiteral("HeadUnitPrice"), col.unitPrice.x, 81, col.unitPrice.w, 7,
            bill ? thai("@ราคากลาง") : thai("ราคา/หน่วย"), capBold, kCentre);
    ReportItem& headDisc =
        h.label(QStringLiteral("HeadDiscount"), col.discount.x, 81, col.discount.w, 7, thai("ลด%"), capBold, kCentre);
    headDisc.visible = !bill;
    h.label(QStringLiteral("HeadAmount"), col.amount.x, 81, col.amount.w, 7, thai("จำนวนเงิน"), capBold, kCentre);
}

void addLongDetail(ReportDefinition& def, const LongForm& form)
{
    const bool bill = form.bill;
    const bool numbered = form.numbered;
    const ReportFont& row = form.row;
    const LongColumns& col = form.columns;
    // Detail: one band per line, with up to two attribute sub-lines.
    const bool tallRows = numbered || bill;
    const double lineH = reportPixelsToMm(tallRows ? 25 : 22);
    ReportBand& detail = def.addBand(BandKind::Detail, lineH, QStringLiteral("Detail"));
    Items dt(detail);
    const double textH = reportPixelsToMm(tallRows ? 21 : 20);
    if (numbered) {
        detail.items << ReportItem::systemValue(QStringLiteral("LineFirst"), QRectF(col.first.x, 0, col.first.w, textH),
                                                SystemValue::LineNumber, row, {}, kCentre);
    } else {
        dt.field(QStringLiteral("LineFirst"), col.first.x, 0, col.first.w, textH, QStringLiteral("pro_no"), row);
    }
    dt.label(QStringLiteral("LineName"), col.name.x, 0, col.name.w, textH, {}, row);
    dt.label(QStringLiteral("LineAttrib1"), col.name.x + 3, textH, col.name.w - 3, textH, {}, row);
    dt.label(QStringLiteral("LineAttrib2"), col.name.x + 3, 2 * textH, col.name.w - 3, textH, {}, row);
    dt.field(QStringLiteral("LineQty"), col.qty.x, 0, col.qty.w, textH, QStringLiteral("pro_qty"), row, kRight,
             kQtyMask);
    dt.field(QStringLiteral("LineUnit"), col.unit.x, 0, col.unit.w, textH, QStringLiteral("pro_unit"), row, kCentre);
    dt.field(QStringLiteral("LineUnitPrice"), col.unitPrice.x, 0, col.unitPrice.w, textH, QStringLiteral("unit_price"),
             row, kRight, kPriceMask);
    dt.field(QStringLiteral("LineDiscount"), col.discount.x, 0, col.discount.w, textH, QStringLiteral("discount"), row,
             kRight)
        .visible = !bill;
    dt.field(QStringLiteral("LineAmount"), col.amount.x, 0, col.amount.w, textH, QStringLiteral("price"), row, kRight,
             kAmountMask);
    detail.beforePrint = [bill, tallRows, lineH, textH](BandContext& ctx) {
        const QString a1 = ctx.value(QStringLiteral("attrib")).toString();
        const QString a2 = ctx.value(QStringLiteral("attrib2")).toString();
        int px = tallRows ? 25 : 22;
        if (!a2.isEmpty())
            px = tallRows ? 69 : 65;
        else if (!a1.isEmpty())
            px = tallRows ? 51 : 65;
        ctx.heightMm = reportPixelsToMm(px);
        const bool sub1 = !a1.isEmpty() || !a2.isEmpty();
        ctx.setText(QStringLiteral("LineAttrib1"), sub1 ? a1 : QString());
        ctx.setVisible(QStringLiteral("LineAttrib1"), sub1);
        ctx.setText(QStringLiteral("LineAttrib2"), a2);
        ctx.setVisible(QStringLiteral("LineAttrib2"), !a2.isEmpty());
        QVariantHash line;
        for (const char* c : {"pro_no", "pro_name", "date_end"})
            line.insert(QLatin1String(c), ctx.value(QLatin1String(c)));
        ctx.setText(QStringLiteral("LineName"), bill ? line.value(QStringLiteral("pro_name")).toString()
                                                     : ReceiptText::lineDescription(line, false));
        // A name or attribute longer than its column runs on into a second line, the lines after it move
        // down, and the band grows where they would pass its bottom.
        double shift = 0, bottom = 0;
        for (const char* c : {"LineName", "LineAttrib1", "LineAttrib2"}) {
            ReportItem* item = ctx.item(QLatin1String(c));
            if (!item || !item->visible)
                continue;
            item->rectMm.translate(0, shift);
            if (ThaiFonts::textWidthMm(item->font, item->text) > item->rectMm.width()) {
                const double extra = item->rectMm.height();
                item->rectMm.setHeight(2 * extra);
                item->wrap = true;
                item->minimumPointSize = item->font.pointSize * kReadableScale;
                shift += extra;
            }
            bottom = std::max(bottom, item->rectMm.bottom());
        }
        if (shift > 0)
            ctx.heightMm = std::max(ctx.heightMm, bottom + (lineH - textH));
        // The fine of a billing note is an amount only.
        if (bill && line.value(QStringLiteral("pro_no")).toString() == QStringLiteral("999"))
            for (const char* c : {"LineQty", "LineUnit", "LineUnitPrice"})
                ctx.setVisible(QLatin1String(c), false);
    };
}

void addLongFooter(ReportDefinition& def, const LongForm& form, const DocumentTotals& totals)
{
    const ReceiptData& d = form.data;
    const bool bill = form.bill;
    const bool vat = form.vat;
    const ReportFont &cap = form.cap, &capBold = form.capBold;
    // Page footer: goods line and payment block on the left, the totals on the right, the words beside the
    // grand total, the sign-offs at the bottom.
    ReportBand& footer = def.addBand(BandKind::PageFooter, 81.8, QStringLiteral("PageFooter"));
    Items f(footer);
    constexpr double totalsX = 130, totalsCaptionW = 40, totalsValueW = kWidth - totalsX - totalsCaptionW - 1;
    f.frame(QStringLiteral("FrameTotals"), totalsX - 1, 0.5, kWidth - totalsX + 1, 30);
    f.label(QStringLiteral("GoodsLine"), 1, 0.5, 125, 6, thai("** ได้รับสินค้าตามรายการข้างบนนี้แล้ว"), cap);
    f.label(QStringLiteral("PayBy"), 1, 6.5, 125, 5.8, thai("ชำระเงินโดย"), cap);
    f.label(QStringLiteral("PayCash"), 6, 12.3, 120, 5.8, thai("(  ) เงินสด"), cap);
    f.label(QStringLiteral("PayCard"), 6, 18.1, 28, 5.8, thai("(  ) บัตรเครดิต  "), cap);
    f.label(QStringLiteral("PayCardLine"), 34, 18.1, 92, 5.8,
            QStringLiteral("......................................................................"), cap);
    f.label(QStringLiteral("PayCheque"), 6, 23.9, 120, 5.8,
            thai("(  ) เช็คธนาคาร ......................... สาขา .................. เลขที่ ................ ลงวันที่ "
                 "................"),
            cap);
    f.label(QStringLiteral("PayChequeNote"), 6, 29.7, 120, 5.8,
            thai("( ในกรณีชำระด้วยเช็ค โปรดสั่งจ่ายและขีดคร่อมในนาม บริษัทฯ เท่านั้น )"), cap);

    f.label(QStringLiteral("CapSum"), totalsX, 1.5, totalsCaptionW, 6.5, thai("รวมเงิน "), cap);
    f.label(QStringLiteral("Sum"), totalsX + totalsCaptionW, 1.5, totalsValueW, 6.5, money(totals.total), cap, kRight);
    f.label(QStringLiteral("CapDiscount"), totalsX, 8.5, 16, 6.5, thai("ส่วนลด"), cap);
    f.label(QStringLiteral("CustDisc"), totalsX + 16, 8.5, 12, 6.5, d.head(QStringLiteral("cust_disc")), cap, kRight)
        .visible = false;
    f.label(QStringLiteral("CapDiscPercent"), totalsX + 28, 8.5, 5, 6.5, QStringLiteral("%"), cap);
    f.label(QStringLiteral("Discount"), totalsX + totalsCaptionW, 8.5, totalsValueW, 6.5,
            totals.discount > 0 ? money(totals.discount) : QString(), cap, kRight);
    f.label(QStringLiteral("CapAfterDiscount"), totalsX, 15.5, totalsCaptionW, 6.5, thai("ราคาหลังหักส่วนลด"), cap);
    f.label(QStringLiteral("AfterDiscount"), totalsX + totalsCaptionW, 15.5, totalsValueW, 6.5,
            money(totals.afterDiscount()), cap, kRight);
    f.label(QStringLiteral("CapVat"), totalsX, 22.5, 20, 6.5, vat ? thai("ภาษี [VAT]") : QString(), cap);
    f.label(QStringLiteral("VatRate"), totalsX + 20, 22.5, 10, 6.5,
            vat ? d.head(QStringLiteral("tax_rate")) : QString(), cap, kRight);
    f.label(QStringLiteral("CapVatPercent"), totalsX + 30.5, 22.5, 5, 6.5, QStringLiteral("%"), cap);
    f.label(QStringLiteral("Vat"), totalsX + totalsCaptionW, 22.5, totalsValueW, 6.5,
            vat ? money(totals.tax) : QString(), cap, kRight);

    // On receipts the words row stands clear of the cheque note's marks below the line; the note, which
    // has no payment block, keeps it higher to leave room for its QR block.
    const double wordsY = bill ? 37 : 39.5;
    f.frame(QStringLiteral("FrameWords"), 0, wordsY, totalsX - 2, 9);
    f.frame(QStringLiteral("FrameGrandTotal"), totalsX - 1, wordsY, kWidth - totalsX + 1, 9);
    ReportItem& words = f.label(QStringLiteral("Words"), 1, wordsY + 1, totalsX - 4, 7,
                                ReceiptText::amountInWords(totals.payable, bill), cap, kCentre);
    words.font.italic = true;
    f.label(QStringLiteral("CapGrandTotal"), totalsX, wordsY + 1, totalsCaptionW, 7, thai("รวมเงินทั้งสิ้น"), capBold);
    f.label(QStringLiteral("GrandTotal"), totalsX + totalsCaptionW, wordsY + 1, totalsValueW, 7, money(totals.payable),
            capBold, kRight);

    // Sign-offs side by side: payer, deliverer, receiver of money, manager.
    const double signW = kWidth / 4;
    const QString signNames[4] = {QStringLiteral("Payer"), QStringLiteral("Deliverer"), QStringLiteral("Receiver"),
                                  QStringLiteral("Manager")};
    const QString signCaps[4] = {bill ? thai("พนักงาน") : thai("ผู้ชำระเงิน"), thai("ผู้ส่งของ"), thai("ผู้รับเงิน"),
                                 thai("ผู้จัดการ")};
    for (int i = 0; i < 4; ++i) {
        f.label(QStringLiteral("Sign") + signNames[i], i * signW, 60, signW, 6.5, signCaps[i], cap, kCentre);
        f.rule(QStringLiteral("SignLine") + signNames[i], i * signW + 6, 74, signW - 12);
    }
}

// What each member and form prints of the items the bands hold.
void switchLongItems(ReportDefinition& def, const LongForm& form)
{
    const ReceiptData& d = form.data;
    const bool bill = form.bill;
    const bool vat = form.vat;
    const QString line1 = d.setting(QStringLiteral("line1"));
    QList<ReportBand>& bands = def.bands;
    // Titles by document type: VAT caption, rate and "%" only with VAT; the customer discount's "%" is
    // blanked afterwards.
    show(bands, {QStringLiteral("CapVat"), QStringLiteral("VatRate"), QStringLiteral("CapVatPercent")}, vat);
    setText(bands, QStringLiteral("CapDiscPercent"), QString());

    // Pre-printed forms ("0") get the data only; blank paper ("1") the frames and captions too.
    const QStringList fixedCaptions = {
        QStringLiteral("CapDocNo"),         QStringLiteral("CapDate"),       QStringLiteral("CapName"),
        QStringLiteral("CapAddress"),       QStringLiteral("CapHouse"),      QStringLiteral("CapRef"),
        QStringLiteral("CapTerm"),          QStringLiteral("CapDue"),        QStringLiteral("CapStaff"),
        QStringLiteral("HeadFirst"),        QStringLiteral("HeadName"),      QStringLiteral("HeadQty"),
        QStringLiteral("HeadUnit"),         QStringLiteral("HeadUnitPrice"), QStringLiteral("HeadDiscount"),
        QStringLiteral("HeadAmount"),       QStringLiteral("CapSum"),        QStringLiteral("CapDiscount"),
        QStringLiteral("CapAfterDiscount"), QStringLiteral("CapGrandTotal")};
    const QStringList signLines = {QStringLiteral("SignLinePayer"), QStringLiteral("SignLineDeliverer"),
                                   QStringLiteral("SignLineReceiver"), QStringLiteral("SignLineManager")};
    if (line1 == QStringLiteral("0")) {
        showKind(bands, ItemKind::Frame, false);
        show(bands, fixedCaptions, false);
        show(bands,
             QStringList{QStringLiteral("CapVat"), QStringLiteral("CapVatPercent"), QStringLiteral("CapDiscPercent")} +
                 signLines,
             false);
    } else if (line1 == QStringLiteral("1")) {
        showKind(bands, ItemKind::Frame, true);
        show(bands, fixedCaptions, true);
        show(bands, {QStringLiteral("CapVat")}, true);
    }
    if (bill) // no discount column on the note, whatever the form
        show(bands, {QStringLiteral("HeadDiscount")}, false);

    // The tax-id line is always printed; the dates only when HIDE_DATE is not "0".
    show(bands, {QStringLiteral("OfficeTaxId")}, true);
    const bool dates = d.setting(QStringLiteral("hide_date")) != QStringLiteral("0");
    show(bands, {QStringLiteral("InvDate"), QStringLiteral("DueDate")}, dates);

    if (bill) {
        // The note: staff and manager sign; no goods, payment, term or due date.
        show(bands,
             {QStringLiteral("Shares"),
              QStringLiteral("CapVat"),
              QStringLiteral("VatRate"),
              QStringLiteral("CapVatPercent"),
              QStringLiteral("Vat"),
              QStringLiteral("CapDiscPercent"),
              QStringLiteral("GoodsLine"),
              QStringLiteral("SignDeliverer"),
              QStringLiteral("SignReceiver"),
              QStringLiteral("SignLineDeliverer"),
              QStringLiteral("SignLineReceiver"),
              QStringLiteral("PayBy"),
              QStringLiteral("PayCash"),
              QStringLiteral("PayCard"),
              QStringLiteral("PayCardLine"),
              QStringLiteral("PayCheque"),
              QStringLiteral("PayChequeNote"),
              QStringLiteral("CapStaff"),
              QStringLiteral("CapTerm"),
              QStringLiteral("CapDue"),
              QStringLiteral("SaleNo"),
              QStringLiteral("CustCre"),
              QStringLiteral("DueDate")},
             false);
    }
}

} // namespace

ReceiptLayout::ReceiptLayout(ReceiptMember member, ReceiptData data)
    : m_member(member), m_data(std::move(data)), m_totals(computeTotals(m_member, m_data))
{
}

QString ReceiptLayout::memberName(ReceiptMember member)
{
    switch (member) {
    case ReceiptMember::TPrnDO8:
        return QStringLiteral("TPrnDO8");
    case ReceiptMember::TPrnDO9:
        return QStringLiteral("TPrnDO9");
    case ReceiptMember::TPrnDO4s:
        return QStringLiteral("TPrnDO4s");
    case ReceiptMember::TPrnDO9s:
        return QStringLiteral("TPrnDO9s");
    case ReceiptMember::TPrnDO9s_wxt4:
        return QStringLiteral("TPrnDO9s_wxt4");
    case ReceiptMember::Tbill_note8:
        return QStringLiteral("Tbill_note8");
    }
    return {};
}

bool ReceiptLayout::isShortPaper(ReceiptMember member)
{
    return member == ReceiptMember::TPrnDO4s || member == ReceiptMember::TPrnDO9s ||
           member == ReceiptMember::TPrnDO9s_wxt4;
}

ReportDefinition ReceiptLayout::definition(QString* qrNotice) const
{
    ReportDefinition def;
    if (isShortPaper(m_member))
        buildShort(def);
    else
        buildLong(def);
    const QString notice = ReceiptQr::addTo(def, m_member, m_data, m_totals);
    if (qrNotice)
        *qrNotice = notice;
    return def;
}

std::shared_ptr<Report> ReceiptLayout::layOut(QString* error, QString* qrNotice) const
{
    const ReportDefinition def = definition(qrNotice);
    ReportRowList rows;
    for (const QVariantHash& l : m_data.lines)
        rows.append(l);
    return def.layOut(rows, error);
}

// The long-paper members: TPrnDO8, TPrnDO9 and the billing note.
void ReceiptLayout::buildLong(ReportDefinition& def) const
{
    const ReceiptData& d = m_data;
    const bool bill = m_member == ReceiptMember::Tbill_note8;
    const bool numbered = m_member == ReceiptMember::TPrnDO9;
    const bool vat = !bill && d.docType == 2;

    setPage(def, d, false);
    def.title = bill ? thai("ใบแจ้งหนี้") : (vat ? thai("ใบเสร็จรับเงิน/ใบกำกับภาษี") : thai("ใบเสร็จรับเงิน"));

    const LongForm form{
        d, m_member, bill, numbered, vat, thaiFont(19), thaiFont(19, true), thaiFont(numbered || bill ? 19 : 16), {}};
    addLongHeader(def, form);
    addLongDetail(def, form);
    addLongFooter(def, form, m_totals);
    switchLongItems(def, form);
}

// The short-paper members: TPrnDO4s, TPrnDO9s and TPrnDO9s_wxt4.
void ReceiptLayout::buildShort(ReportDefinition& def) const
{
    const ReceiptData& d = m_data;
    const bool wxt4 = m_member == ReceiptMember::TPrnDO9s_wxt4;
    const bool numbered = m_member == ReceiptMember::TPrnDO4s;
    const bool vat = d.docType == 2;
    const QString line1 = d.setting(QStringLiteral("line1"));
    const bool form = line1 == QStringLiteral("0");

    setPage(def, d, true);
    def.title = vat ? thai("ใบเสร็จรับเงิน/ใบกำกับภาษี") : thai("ใบเสร็จรับเงิน");

    const ReportFont cap = thaiFont(19), capBold = thaiFont(19, true);
    const double rowPx = numbered ? 16 : (wxt4 ? 19 : 15);
    const ReportFont row = thaiFont(rowPx);

    ReportBand& header = def.addBand(BandKind::PageHeader, 47, QStringLiteral("PageHeader"));
    Items h(header);
    const bool logo = d.setting(QStringLiteral("line4")) != QStringLiteral("0");
    if (logo && !d.logo.isNull())
        header.items << ReportItem::picture(QStringLiteral("Logo"), QRectF(0.5, 0.5, 15.5, 15.5), d.logo);
    const double ox = reportPixelsToMm(logo ? 63 : 11), ow = 128 - ox;
    h.label(QStringLiteral("OfficeName"), ox, 0, ow, 6.5, d.setting(QStringLiteral("of_name")), capBold);
    h.label(QStringLiteral("OfficeAddress"), ox, 6.5, ow, 5.5, ReceiptText::officeAddress(d), cap);
    h.label(QStringLiteral("OfficeContact"), ox, 12, ow, 5.5, ReceiptText::officeContact(d, false), cap);
    ReportItem& title =
        h.label(QStringLiteral("TitleThai"), 130, 0, kWidth - 130, 8, def.title, thaiFont(24, true), kRight);
    title.font.italic = true;
    h.label(QStringLiteral("CapDocNo"), 140, 8.5, 16, 5.5, thai("เลขที่"), cap);
    h.label(QStringLiteral("DocNo"), 156, 8.5, kWidth - 156, 5.5, ReceiptText::documentNumber(d.docNo), cap);
    h.label(QStringLiteral("CapDate"), 140, 14, 16, 5.5, thai("วันที่"), cap);
    h.label(QStringLiteral("InvDate"), 156, 14, kWidth - 156, 5.5, d.head(QStringLiteral("inv_date")), cap);
    h.label(QStringLiteral("OfficeTaxId"), reportPixelsToMm(11), 18, 125, 5.5, ReceiptText::taxIdLine(d), cap);

    h.frame(QStringLiteral("FrameParty"), 0, 24, kWidth, 13.5);
    h.label(QStringLiteral("CapName"), 1.5, 25, 18, 6, thai("ชื่อลูกค้า"), cap);
    h.label(QStringLiteral("CustName"), 20, 25, 108, 6,
            wxt4 ? ReceiptText::partyLine(d) : d.head(QStringLiteral("cust_name")), cap);
    h.label(QStringLiteral("CapTerm"), 132, 25, 30, 6, thai("กำหนดชำระเงิน"), cap);
    h.label(QStringLiteral("CustCre"), 162, 25, kWidth - 163, 6, d.head(QStringLiteral("cust_cre")), cap);
    if (!wxt4) {
        h.label(QStringLiteral("CapAddress"), 1.5, 31, 18, 6, thai("ที่อยู่"), cap);
        h.label(QStringLiteral("CustAddress"), 20, 31, 108, 6, ReceiptText::residentOneLine(d), cap);
    }
    h.label(QStringLiteral("CapDue"), 132, 31, 30, 6, thai("วันครบกำหนด"), cap);
    h.label(QStringLiteral("DueDate"), 162, 31, kWidth - 163, 6, d.head(QStringLiteral("due_date")), cap);

    struct Col {
        double x, w;
    };
    const Col cFirst{1, 21}, cName{23, wxt4 ? 95.0 : 85.0}, cQty{wxt4 ? 119.0 : 109.0, 20},
        cUnit{wxt4 ? 141.0 : 131.0, 14}, cUnitPrice{wxt4 ? 156.0 : 146.0, 21}, cDisc{168, 9}, cAmount{178, 21};
    if (!wxt4)
        h.frame(QStringLiteral("FrameHeadings"), 0, 39, kWidth, 7.5);
    ReportFont headFont = capBold;
    headFont.underline = wxt4;
    h.label(QStringLiteral("HeadFirst"), cFirst.x, 39.5, cFirst.w, 6.5,
            numbered ? thai("ลำดับที่") : (wxt4 ? thai("รหัส") : thai("รหัสสินค้า")), headFont, kCentre);
    h.label(QStringLiteral("HeadName"), cName.x, 39.5, cName.w, 6.5, thai("รายการ"), headFont, kCentre);
    h.label(QStringLiteral("HeadQty"), cQty.x, 39.5, cQty.w, 6.5, thai("จำนวน"), headFont, kCentre);
    h.label(QStringLiteral("HeadUnit"), cUnit.x, 39.5, cUnit.w, 6.5, thai("หน่วย"), headFont, kCentre);
    h.label(QStringLiteral("HeadUnitPrice"), cUnitPrice.x, 39.5, cUnitPrice.w, 6.5, thai("ราคา/หน่วย"), headFont,
            kCentre);
    if (!wxt4)
        h.label(QStringLiteral("HeadDiscount"), cDisc.x, 39.5, cDisc.w, 6.5, thai("ลด%"), headFont, kCentre);
    h.label(QStringLiteral("HeadAmount"), cAmount.x, 39.5, cAmount.w, 6.5, thai("จำนวนเงิน"), headFont, kCentre);

    // Detail: a fixed height, no attribute sub-lines.
    const double bandPx = numbered ? 18 : (wxt4 ? 19 : 14);
    ReportBand& detail = def.addBand(BandKind::Detail, reportPixelsToMm(bandPx), QStringLiteral("Detail"));
    Items dt(detail);
    const double textH = reportPixelsToMm(bandPx);
    if (numbered)
        detail.items << ReportItem::systemValue(QStringLiteral("LineFirst"), QRectF(cFirst.x, 0, cFirst.w, textH),
                                                SystemValue::LineNumber, row, {}, kCentre);
    else
        dt.field(QStringLiteral("LineFirst"), cFirst.x, 0, cFirst.w, textH, QStringLiteral("pro_no"), row);
    dt.label(QStringLiteral("LineName"), cName.x, 0, cName.w, textH, {}, row);
    dt.field(QStringLiteral("LineQty"), cQty.x, 0, cQty.w, textH, QStringLiteral("pro_qty"), row, kRight, kQtyMask);
    dt.field(QStringLiteral("LineUnit"), cUnit.x, 0, cUnit.w, textH, QStringLiteral("pro_unit"), row, kCentre);
    dt.field(QStringLiteral("LineUnitPrice"), cUnitPrice.x, 0, cUnitPrice.w, textH, QStringLiteral("unit_price"), row,
             kRight, kPriceMask);
    if (!wxt4)
        dt.field(QStringLiteral("LineDiscount"), cDisc.x, 0, cDisc.w, textH, QStringLiteral("discount"), row, kRight);
    dt.field(QStringLiteral("LineAmount"), cAmount.x, 0, cAmount.w, textH, QStringLiteral("price"), row, kRight,
             kAmountMask);
    detail.beforePrint = [](BandContext& ctx) {
        QVariantHash line;
        for (const char* c : {"pro_no", "pro_name", "date_end", "attrib"})
            line.insert(QLatin1String(c), ctx.value(QLatin1String(c)));
        ctx.setText(QStringLiteral("LineName"), ReceiptText::lineDescription(line, true));
    };

    // Footer: one row of totals (the client-made form: the grand total only), shares and staff, sign-offs.
    ReportBand& footer = def.addBand(BandKind::PageFooter, 30, QStringLiteral("PageFooter"));
    Items f(footer);
    f.frame(QStringLiteral("FrameTotals"), 0, 0.5, kWidth, 7.5);
    if (!wxt4) {
        const bool discountOn =
            d.headNumber(QStringLiteral("cust_disc")) > 0 || d.headNumber(QStringLiteral("discount")) > 0;
        f.label(QStringLiteral("CapSum"), 1, 1, 10, 6.5, thai("รวม"), cap).visible = !form;
        f.label(QStringLiteral("Sum"), 11, 1, 30, 6.5, money(m_totals.total), cap, kRight);
        f.label(QStringLiteral("CapDiscount"), 44, 1, 13, 6.5, discountOn ? thai("ส่วนลด") : QString(), cap).visible =
            discountOn && !form;
        f.label(QStringLiteral("Discount"), 57, 1, 26, 6.5, discountOn ? money(m_totals.discount) : QString(), cap,
                kRight)
            .visible = discountOn;
        f.label(QStringLiteral("CapVat"), 86, 1, 18, 6.5, vat ? thai("ภาษี [VAT]") : QString(), cap).visible =
            vat && !form;
        f.label(QStringLiteral("VatRate"), 104, 1, 8, 6.5, vat ? d.head(QStringLiteral("tax_rate")) : QString(), cap,
                kRight)
            .visible = vat;
        f.label(QStringLiteral("CapVatPercent"), 112.5, 1, 4, 6.5, QStringLiteral("%"), cap).visible = vat && !form;
        f.label(QStringLiteral("Vat"), 116, 1, 26, 6.5, vat ? money(m_totals.tax) : QString(), cap, kRight);
    }
    f.label(QStringLiteral("CapGrandTotal"), 145, 1, 22, 6.5, thai("รวมทั้งสิ้น"), capBold).visible = !form;
    f.label(QStringLiteral("GrandTotal"), 167, 1, 32, 6.5, money(m_totals.payable), capBold, kRight);
    if (m_member == ReceiptMember::TPrnDO9s) {
        f.label(QStringLiteral("Shares"), 1, 9, 80, 6, ReceiptText::sharesCaption(d.houseShares), cap);
        f.label(QStringLiteral("SaleName"), 100, 9, 99, 6, thai("พนักงาน") + d.head(QStringLiteral("sale_name")), cap);
    } else if (wxt4) {
        f.label(QStringLiteral("Shares"), 1, 9, 80, 6, ReceiptText::sharesMoneyCaption(d.houseShares), cap);
        f.label(QStringLiteral("SaleName"), 100, 9, 99, 6, d.head(QStringLiteral("sale_name")), cap);
    }
    f.rule(QStringLiteral("SignLineLeft"), 15, 22.5, 60).visible = !form;
    f.rule(QStringLiteral("SignLineRight"), 125, 22.5, 60).visible = !form;
    f.label(QStringLiteral("SignLeft"), 15, 23, 60, 6, thai("ผู้รับเงิน"), cap, kCentre);
    f.label(QStringLiteral("SignRight"), 125, 23, 60, 6, thai("ผู้ชำระเงิน"), cap, kCentre);

    // Pre-printed forms get the data only.
    if (form) {
        showKind(def.bands, ItemKind::Frame, false);
        show(def.bands,
             {QStringLiteral("CapDocNo"), QStringLiteral("CapDate"), QStringLiteral("CapName"),
              QStringLiteral("CapAddress"), QStringLiteral("CapTerm"), QStringLiteral("CapDue"),
              QStringLiteral("HeadFirst"), QStringLiteral("HeadName"), QStringLiteral("HeadQty"),
              QStringLiteral("HeadUnit"), QStringLiteral("HeadUnitPrice"), QStringLiteral("HeadDiscount"),
              QStringLiteral("HeadAmount")},
             false);
    }
    const bool dates = d.setting(QStringLiteral("hide_date")) != QStringLiteral("0");
    show(def.bands, {QStringLiteral("InvDate"), QStringLiteral("DueDate")}, dates);
}
