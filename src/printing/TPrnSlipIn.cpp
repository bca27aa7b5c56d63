#include "printing/TPrnSlipIn.h"

#include "common/Paths.h"
#include "printing/Code128.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportPicture.h"
#include "printing/ReportRequest.h"

#include <algorithm>

using namespace PrintoutSupport;

SlipInData SlipInData::fromSession(const AppSession& s, const GatePass& pass)
{
    SlipInData d;
    d.pass = pass;
    d.office = OfficeIdentity::fromSession(s);
    d.printLogo = s.Line4 == QStringLiteral("1");
    if (d.printLogo)
        d.logo = ReportPicture::load(dataFile(s.AppPath, QStringLiteral("logo.bmp")));
    d.slipTop = s.SlipTop;
    d.slipLeft = s.SlipLeft;
    return d;
}

TPrnSlipIn::TPrnSlipIn(SlipInData data) : m_data(std::move(data))
{
}

QString TPrnSlipIn::addressLine(const SlipInData& d)
{
    const QString two = QStringLiteral("  ");
    const OfficeIdentity& o = d.office;
    QString line = o.add1.trimmed() + two + o.add2.trimmed() + two + o.add4.trimmed() + two + o.zip + QLatin1Char(' ');
    if (!o.tel.trimmed().isEmpty())
        line += QStringLiteral(" โทร. ") + o.tel;
    return line;
}

std::shared_ptr<Report> TPrnSlipIn::layOut(QString* error) const
{
    ReportDefinition def;
    def.title = QStringLiteral("Slip ผ่านเข้า");
    // A roll of 80 mm paper; the slip is cut after its content. Negative offsets are taken as 0.
    const double top = std::max(0.0, m_data.slipTop), left = std::max(0.0, m_data.slipLeft);
    constexpr double headerH = 40, summaryH = 40;
    def.page.paperMm = QSizeF(std::max(80.0, left + 62), top + headerH + summaryH + 5);
    def.page.marginsMm = QMarginsF(left, top, 0, 0);

    const ReportFont text = slipFont(8.5), bold = slipFont(8.5, true), large = slipFont(12, true);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;

    ReportBand& header = def.addBand(BandKind::PageHeader, headerH, QStringLiteral("Header"));
    if (m_data.printLogo && !m_data.logo.isNull())
        header.items << ReportItem::picture(QStringLiteral("Logo"), QRectF(3.2, 1.3, 13, 13), m_data.logo);
    // A card number that Code 128 cannot hold (Thai digits or letters) prints as text alone: the visitor
    // is already in and still gets the slip.
    if (Code128::encode(m_data.pass.cardNo, nullptr))
        header.items << ReportItem::barcode(QStringLiteral("CardBarcode"), QRectF(26.2, 1.3, 32, 7.4),
                                            m_data.pass.cardNo);
    header.items << ReportItem::label(QStringLiteral("CardCaption"), QRectF(26.2, 8.7, 16, 4.8),
                                      QStringLiteral("เลขบัตร"), text);
    header.items << fitted(
        ReportItem::label(QStringLiteral("CardNo"), QRectF(42.3, 8.7, 15.9, 4.8), m_data.pass.cardNo, bold, right));
    header.items << ReportItem::label(QStringLiteral("CarCaption"), QRectF(26.2, 13.5, 16, 4.8),
                                      QStringLiteral("เลขทะเบียน"), text);
    header.items << fitted(
        ReportItem::label(QStringLiteral("CarNo"), QRectF(42.3, 13.5, 15.9, 4.8), m_data.pass.carNo, bold, right));
    header.items << fitted(ReportItem::label(QStringLiteral("OfficeName"), QRectF(3.2, 19.1, 55, 5.5),
                                             m_data.office.name, slipFont(9.5, true)));
    ReportItem address = fitted(
        ReportItem::label(QStringLiteral("OfficeAddress"), QRectF(3.4, 24.9, 54, 12.7), addressLine(m_data), text));
    address.wordWrap = true;
    address.wrap = true; // over the lines of its box before it is set smaller
    address.minimumPointSize = text.pointSize * 0.85;
    header.items << address;
    header.items << ReportItem::rule(QStringLiteral("Rule"), 2.9, 38.1, 56, 0, 0.25);

    ReportBand& summary = def.addBand(BandKind::Summary, summaryH, QStringLiteral("Summary"));
    summary.items << ReportItem::label(QStringLiteral("HouseCaption"), QRectF(3.4, 1.9, 13.5, 5.5),
                                       QStringLiteral("บ้านเลขที่"), text);
    summary.items << fitted(
        ReportItem::label(QStringLiteral("HouseNo"), QRectF(16.9, 1.9, 41.3, 5.5), m_data.pass.houseNo, bold));
    summary.items << ReportItem::label(QStringLiteral("TimeCaption"), QRectF(3.4, 9.5, 15.9, 7.5),
                                       QStringLiteral("เวลาเข้า"), large);
    summary.items << ReportItem::label(QStringLiteral("TimeIn"), QRectF(19.3, 9.5, 38.9, 7.5),
                                       m_data.pass.timeIn.time().toString(QStringLiteral("HH:mm:ss")), large, right);
    summary.items << ReportItem::label(QStringLiteral("Signature"), QRectF(3.2, 33.6, 55, 5.5),
                                       QStringLiteral("< ลายมือชื่อ หรือตราประทับเจ้าบ้าน  >"), text,
                                       Qt::AlignHCenter | Qt::AlignTop);
    return def.layOut(error);
}

bool TPrnSlipIn::output(AppContext& ctx, const GatePass& pass, QString* error)
{
    const QString mode = ctx.session.View1;
    if (mode != QStringLiteral("0") && mode != QStringLiteral("1"))
        return true;
    const std::shared_ptr<Report> report = TPrnSlipIn(SlipInData::fromSession(ctx.session, pass)).layOut(error);
    if (!report)
        return false;
    return sendReport(ctx.desktop, report, mode, error);
}
