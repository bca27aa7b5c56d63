#include "printing/TPrnCustCard.h"

#include "common/Cp874.h"
#include "common/Paths.h"
#include "printing/PrintoutSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>

using namespace PrintoutSupport;

TPrnCustCard::TPrnCustCard(CustCardData data) : m_data(std::move(data))
{
}

QString TPrnCustCard::loadSlogan(const QString& appPath)
{
    QFile f(dataFile(appPath, sloganFileName()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // One line of at most 200 characters; the rest of the file is ignored. Notepad writes UTF-8, with or
    // without a byte-order mark, or the Thai code page of Windows.
    QByteArray line = f.readLine(4096);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError())
        text = FromCp874(line);
    return text.trimmed().left(200);
}

std::optional<CustCardData> TPrnCustCard::load(QSqlDatabase& db, const QString& appPath, const QString& cardNo,
                                               QString* error)
{
    CustCardData d;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(" select of_name, of_add1, of_add2, of_add4, of_zip, of_tel from vantosys "));
        if (!run(q, error))
            return std::nullopt;
        if (q.next()) {
            d.office = {q.value(QStringLiteral("of_name")).toString(), q.value(QStringLiteral("of_add1")).toString(),
                        q.value(QStringLiteral("of_add2")).toString(), q.value(QStringLiteral("of_add4")).toString(),
                        q.value(QStringLiteral("of_zip")).toString(),  q.value(QStringLiteral("of_tel")).toString()};
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select vehicle.card_no, vehicle.car_no, vehicle.house_no, customer.cust_add1 "
                             " from vehicle left join customer on customer.house_no = vehicle.house_no "
                             " where vehicle.card_no =:m_card_no "));
    q.bindValue(QStringLiteral(":m_card_no"), cardNo);
    if (!run(q, error))
        return std::nullopt;
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("ไม่พบข้อมูลพาหนะ ...");
        return std::nullopt;
    }
    d.cardNo = q.value(QStringLiteral("card_no")).toString();
    d.carNo = q.value(QStringLiteral("car_no")).toString();
    d.houseNo = q.value(QStringLiteral("house_no")).toString();
    d.lane = q.value(QStringLiteral("cust_add1")).toString();
    d.slogan = loadSlogan(appPath);
    return d;
}

std::shared_ptr<Report> TPrnCustCard::layOut(QString* error) const
{
    ReportDefinition def;
    def.title = QStringLiteral("บัตรผ่านเข้า-ออก ลูกบ้าน");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);

    // Front and back, each 90 x 57 mm, side by side so that the card folds on the middle line.
    constexpr double faceW = 90, faceH = 57, backX = faceW;
    ReportBand& band = def.addBand(BandKind::Detail, faceH, QStringLiteral("Card"));
    QList<ReportItem>& it = band.items;
    const ReportFont small = formFont(13), text = formFont(15), bold = formFont(15, true);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;

    it << ReportItem::frame(QStringLiteral("FrontFrame"), QRectF(0, 0, faceW, faceH), 0.3);
    it << fitted(ReportItem::label(QStringLiteral("FrontOffice"), QRectF(2, 2, faceW - 4, 7.5), m_data.office.name,
                                   formFont(17, true), centre));
    it << fitted(ReportItem::label(QStringLiteral("FrontAddress1"), QRectF(2, 9.5, faceW - 4, 5.5),
                                   m_data.office.add1 + QStringLiteral("  ") + m_data.office.add2, small, centre));
    it << fitted(ReportItem::label(QStringLiteral("FrontAddress2"), QRectF(2, 14.5, faceW - 4, 5.5),
                                   m_data.office.add4 + QStringLiteral("  ") + m_data.office.zip, small, centre));
    if (!m_data.office.tel.trimmed().isEmpty())
        it << fitted(ReportItem::label(QStringLiteral("FrontTel"), QRectF(2, 19.5, faceW - 4, 5.5),
                                       QStringLiteral("โทร.  ") + m_data.office.tel, small, centre));
    it << ReportItem::label(QStringLiteral("CardCaption"), QRectF(6, 28, 24, 7), QStringLiteral("เลขที่บัตร"), bold);
    it << fitted(ReportItem::label(QStringLiteral("CardNo"), QRectF(30, 24, 54, 13), m_data.cardNo, formFont(30, true),
                                   Qt::AlignHCenter | Qt::AlignTop));
    it << ReportItem::barcode(QStringLiteral("CardBarcode"), QRectF(15, 38, 60, 15), m_data.cardNo);

    it << ReportItem::frame(QStringLiteral("BackFrame"), QRectF(backX, 0, faceW, faceH), 0.3);
    it << fitted(ReportItem::label(QStringLiteral("BackOffice"), QRectF(backX + 2, 2, faceW - 4, 7.5),
                                   m_data.office.name, formFont(16, true), centre));
    it << ReportItem::label(QStringLiteral("HouseCaption"), QRectF(backX + 4, 10.5, 20, 6.5), QStringLiteral("บ้านเลขที่"),
                            bold);
    it << fitted(ReportItem::label(QStringLiteral("HouseNo"), QRectF(backX + 24, 10.5, 24, 6.5), m_data.houseNo, text));
    it << ReportItem::label(QStringLiteral("LaneCaption"), QRectF(backX + 49, 10.5, 9, 6.5), QStringLiteral("ซอย"),
                            bold);
    it << fitted(ReportItem::label(QStringLiteral("Lane"), QRectF(backX + 58, 10.5, 30, 6.5), m_data.lane, text));
    it << ReportItem::label(QStringLiteral("CarCaption"), QRectF(backX + 4, 17, 20, 6.5), QStringLiteral("เลขทะเบียน"),
                            bold);
    it << fitted(ReportItem::label(QStringLiteral("CarNo"), QRectF(backX + 24, 17, 62, 6.5), m_data.carNo, text));
    it << ReportItem::label(QStringLiteral("IssueCaption"), QRectF(backX + 4, 23.5, 20, 6.5),
                            QStringLiteral("วันออกบัตร"), bold);
    it << ReportItem::rule(QStringLiteral("IssueLine"), backX + 24, 28.5, 18, 0, 0.15);
    it << ReportItem::label(QStringLiteral("ExpiryCaption"), QRectF(backX + 45, 23.5, 22, 6.5),
                            QStringLiteral("บัตรหมดอายุ"), bold);
    it << ReportItem::rule(QStringLiteral("ExpiryLine"), backX + 67, 28.5, 19, 0, 0.15);
    it << ReportItem::rule(QStringLiteral("ApproverLine"), backX + 6, 37.5, 34, 0, 0.15);
    it << ReportItem::rule(QStringLiteral("HolderLine"), backX + 50, 37.5, 34, 0, 0.15);
    it << ReportItem::label(QStringLiteral("ApproverCaption"), QRectF(backX + 6, 38, 34, 6), QStringLiteral("ผู้อนุมัติ"),
                            small, centre);
    it << ReportItem::label(QStringLiteral("HolderCaption"), QRectF(backX + 50, 38, 34, 6), QStringLiteral("เจ้าของบัตร"),
                            small, centre);
    it << ReportItem::label(QStringLiteral("Note"), QRectF(backX + 2, 44.5, faceW - 4, 6),
                            QStringLiteral("โปรดนำบัตรนี้มาแสดงทุกครั้งที่ใช้บริการ"), formFont(14, true), centre);
    if (!m_data.slogan.isEmpty()) {
        ReportFont f = formFont(13);
        f.italic = true;
        it << fitted(
            ReportItem::label(QStringLiteral("Slogan"), QRectF(backX + 2, 50, faceW - 4, 6), m_data.slogan, f, centre));
    }
    return def.layOut(oneRow(), error);
}
