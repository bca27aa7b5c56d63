#include "printing/TPrnEnvelope.h"

TPrnEnvelope::TPrnEnvelope(EnvelopeAddress sender, EnvelopeAddress recipient)
    : m_sender(std::move(sender)), m_recipient(std::move(recipient))
{
}
std::optional<EnvelopeAddress> TPrnEnvelope::loadSender(QSqlDatabase&, QString*)
{
    return std::nullopt;
}
std::optional<EnvelopeAddress> TPrnEnvelope::loadStaff(QSqlDatabase&, const QString&, QString*)
{
    return std::nullopt;
}
std::optional<EnvelopeAddress> TPrnEnvelope::loadSupplier(QSqlDatabase&, const QString&, QString*)
{
    return std::nullopt;
}
QString TPrnEnvelope::senderAddressLine(const EnvelopeAddress&)
{
    return {};
}
std::shared_ptr<Report> TPrnEnvelope::layOut(QString*) const
{
    return nullptr;
}
