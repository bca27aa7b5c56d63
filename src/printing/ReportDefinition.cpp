#include "printing/ReportDefinition.h"

std::shared_ptr<Report> ReportDefinition::layOut(const ReportRows&, QString*) const
{
    return nullptr;
}
std::shared_ptr<Report> ReportDefinition::layOut(QString*) const
{
    return nullptr;
}
