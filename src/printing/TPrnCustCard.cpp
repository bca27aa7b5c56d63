#include "printing/TPrnCustCard.h"

TPrnCustCard::TPrnCustCard(CustCardData data) : m_data(std::move(data))
{
}
QString TPrnCustCard::loadSlogan(const QString&)
{
    return {};
}
std::optional<CustCardData> TPrnCustCard::load(QSqlDatabase&, const QString&, const QString&, QString*)
{
    return std::nullopt;
}
std::shared_ptr<Report> TPrnCustCard::layOut(QString*) const
{
    return nullptr;
}
