#include "printing/TPrnEnvelope.h"

#include "printing/PrintoutSupport.h"

#include <QSqlQuery>

using namespace PrintoutSupport;

TPrnEnvelope::TPrnEnvelope(EnvelopeAddress sender, EnvelopeAddress recipient)
    : m_sender(std::move(sender)), m_recipient(std::move(recipient))
{
}

namespace {

std::optional<EnvelopeAddress> readOne(QSqlQuery& q, const char* const fields[5], const QString& notFound,
                                       QString* error)
{
    if (!run(q, error))
        return std::nullopt;
    if (!q.next()) {
        if (error)
            *error = notFound;
        return std::nullopt;
    }
    return EnvelopeAddress{q.value(QLatin1String(fields[0])).toString(), q.value(QLatin1String(fields[1])).toString(),
                           q.value(QLatin1String(fields[2])).toString(), q.value(QLatin1String(fields[3])).toString(),
                           q.value(QLatin1String(fields[4])).toString()};
}

} // namespace

std::optional<EnvelopeAddress> TPrnEnvelope::loadSender(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select of_name, of_add1, of_add2, of_add4, of_zip from vantosys "));
    static const char* const fields[5] = {"of_name", "of_add1", "of_add2", "of_add4", "of_zip"};
    return readOne(q, fields, readFailedMessage(), error);
}

std::optional<EnvelopeAddress> TPrnEnvelope::loadStaff(QSqlDatabase& db, const QString& saleNo, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select sale_name, sale_add1, sale_add2, sale_add4, sale_zip from sale "
                             " where sale_no =:m_sale_no "));
    q.bindValue(QStringLiteral(":m_sale_no"), saleNo);
    static const char* const fields[5] = {"sale_name", "sale_add1", "sale_add2", "sale_add4", "sale_zip"};
    return readOne(q, fields, QStringLiteral("ไม่พบข้อมูลพนักงาน ..."), error);
}

std::optional<EnvelopeAddress> TPrnEnvelope::loadSupplier(QSqlDatabase& db, const QString& custNo, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select cust_name, cust_add1, cust_add2, cust_add4, cust_zip from supply "
                             " where cust_no =:m_cust_no "));
    q.bindValue(QStringLiteral(":m_cust_no"), custNo);
    static const char* const fields[5] = {"cust_name", "cust_add1", "cust_add2", "cust_add4", "cust_zip"};
    return readOne(q, fields, QStringLiteral("ไม่พบข้อมูลผู้ขาย ..."), error);
}

QString TPrnEnvelope::senderAddressLine(const EnvelopeAddress& s)
{
    QString line;
    if (!s.add1.trimmed().isEmpty())
        line = s.add1;
    for (const QString* part : {&s.add2, &s.add4, &s.zip})
        if (!part->trimmed().isEmpty())
            line += QLatin1Char(' ') + *part;
    return line;
}

std::shared_ptr<Report> TPrnEnvelope::layOut(QString* error) const
{
    ReportDefinition def;
    def.title = QStringLiteral("ซอง จม.");
    def.page.paperMm = PageSetup::a4();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);

    ReportBand& band = def.addBand(BandKind::Detail, 84, QStringLiteral("Envelope"));
    const ReportFont recipientFont = formFont(20);
    band.items << fitted(ReportItem::label(QStringLiteral("SenderName"), QRectF(6.9, 4.2, 150, 6.5),
                                           m_sender.name.trimmed(), formFont(15, true)));
    band.items << fitted(ReportItem::label(QStringLiteral("SenderAddress"), QRectF(6.9, 9.5, 170, 6),
                                           senderAddressLine(m_sender), formFont(13)));
    ReportFont please = formFont(20, true);
    please.italic = true;
    band.items << ReportItem::label(QStringLiteral("PleaseDeliver"), QRectF(33.9, 18.8, 50, 9),
                                    QStringLiteral("กรุณาส่ง"), please);
    band.items << fitted(ReportItem::label(QStringLiteral("RecipientName"), QRectF(48.7, 32.3, 140, 9.5),
                                           m_recipient.name, recipientFont));
    band.items << fitted(ReportItem::label(QStringLiteral("RecipientAdd1"), QRectF(48.7, 42.1, 140, 9.5),
                                           m_recipient.add1, recipientFont));
    band.items << fitted(ReportItem::label(QStringLiteral("RecipientAdd2"), QRectF(48.7, 52.1, 140, 9.5),
                                           m_recipient.add2, recipientFont));
    band.items << fitted(ReportItem::label(QStringLiteral("RecipientProvince"), QRectF(48.4, 62.2, 140, 9.5),
                                           m_recipient.add4 + QLatin1Char(' ') + m_recipient.zip, recipientFont));
    return def.layOut(oneRow(), error);
}
