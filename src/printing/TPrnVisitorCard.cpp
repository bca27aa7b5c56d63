#include "printing/TPrnVisitorCard.h"

VisitorCardData VisitorCardData::fromSession(const AppSession& s, const QString& cardNo)
{
    return {cardNo, s.OfficeName, s.OfficeAdd1, s.OfficeAdd2, s.OfficeAdd4, s.OfficeTel};
}
TPrnVisitorCard::TPrnVisitorCard(VisitorCardData data) : m_data(std::move(data))
{
}
std::shared_ptr<Report> TPrnVisitorCard::layOut(QString*) const
{
    return nullptr;
}
