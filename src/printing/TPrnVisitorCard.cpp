#include "printing/TPrnVisitorCard.h"

#include "printing/PrintoutSupport.h"

using namespace PrintoutSupport;

VisitorCardData VisitorCardData::fromSession(const AppSession& s, const QString& cardNo)
{
    return {cardNo, OfficeIdentity::fromSession(s)};
}

TPrnVisitorCard::TPrnVisitorCard(VisitorCardData data) : m_data(std::move(data))
{
}

std::shared_ptr<Report> TPrnVisitorCard::layOut(QString* error) const
{
    ReportDefinition def;
    def.title = QStringLiteral("บัตรผู้มาติดต่อ");
    def.page.paperMm = PageSetup::letter();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);

    constexpr double faceW = 79.9, faceH = 50.0, backX = faceW;
    ReportBand& band = def.addBand(BandKind::Detail, faceH, QStringLiteral("Card"));
    QList<ReportItem>& it = band.items;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;

    // Front
    it << ReportItem::frame(QStringLiteral("FrontFrame"), QRectF(0, 0, faceW, faceH), 0.3);
    it << ReportItem::label(QStringLiteral("Title"), QRectF(2, 1.5, faceW - 4, 8.5), QStringLiteral("บัตรผู้มาติดต่อ"),
                            formFont(20, true), centre);
    it << ReportItem::label(QStringLiteral("Subtitle"), QRectF(2, 9.5, faceW - 4, 6), QStringLiteral("VISITOR"),
                            formFont(15, true), centre);
    // The readable number below the bars, clear of them, so that neither hides part of the other.
    const QRectF bars((faceW - 41) / 2, 16, 41, 11);
    it << ReportItem::barcode(QStringLiteral("CardBarcode"), bars, m_data.cardNo);
    it << fitted(ReportItem::label(QStringLiteral("CardNo"), QRectF((faceW - 30) / 2, bars.bottom() + 1, 30, 9),
                                   m_data.cardNo, formFont(22, true), Qt::AlignHCenter | Qt::AlignVCenter));
    it << fitted(ReportItem::label(QStringLiteral("FrontOffice"), QRectF(2, 41.5, faceW - 4, 7), m_data.office.name,
                                   formFont(15, true), centre));

    // Back
    it << ReportItem::frame(QStringLiteral("BackFrame"), QRectF(backX, 0, faceW, faceH), 0.3);
    it << fitted(ReportItem::label(QStringLiteral("BackOffice"), QRectF(backX + 2, 3, faceW - 4, 8), m_data.office.name,
                                   formFont(17, true), centre));
    it << fitted(ReportItem::label(QStringLiteral("BackAddress1"), QRectF(backX + 2, 13, faceW - 4, 6.5),
                                   m_data.office.add1 + QStringLiteral("  ") + m_data.office.add2, formFont(14),
                                   centre));
    it << fitted(ReportItem::label(QStringLiteral("BackAddress2"), QRectF(backX + 2, 19.5, faceW - 4, 6.5),
                                   m_data.office.add4 + QStringLiteral("  โทร. ") + m_data.office.tel, formFont(14),
                                   centre));
    ReportItem notice = ReportItem::label(QStringLiteral("Notice"), QRectF(backX + 3, 35, faceW - 6, 13),
                                          QStringLiteral("บัตรนี้เป็นสมบัติของหมู่บ้าน หากมีใครเก็บได้กรุณาส่งคืนหมู่บ้านด้วย"),
                                          formFont(14), Qt::AlignHCenter | Qt::AlignBottom);
    notice.wordWrap = true;
    it << notice;
    return def.layOut(oneRow(), error);
}
