#include "printing/TPrnSaleList.h"

TPrnSaleList::TPrnSaleList(QList<StaffListRow> rows, QDate printDate) : m_rows(std::move(rows)), m_printDate(printDate)
{
}
std::optional<QList<StaffListRow>> TPrnSaleList::load(QSqlDatabase&, QString*)
{
    return std::nullopt;
}
std::shared_ptr<Report> TPrnSaleList::fromDatabase(const QString&, QString*)
{
    return nullptr;
}
std::shared_ptr<Report> TPrnSaleList::layOut(QString*) const
{
    return nullptr;
}
