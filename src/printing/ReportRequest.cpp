#include "printing/ReportRequest.h"

#include "printing/Report.h"

bool sendReport(Desktop& desktop, std::shared_ptr<const Report> report, const QString& view1, QString* error)
{
    if (view1 != QStringLiteral("0") && view1 != QStringLiteral("1"))
        return true;
    if (!report) {
        if (error)
            *error = QStringLiteral("ไม่มีรายงานที่จะพิมพ์ ...");
        return false;
    }
    if (view1 == QStringLiteral("0")) {
        desktop.preview(std::move(report));
        return true;
    }
    return desktop.print(std::move(report), error);
}
