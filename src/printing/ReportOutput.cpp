#include "printing/ReportOutput.h"

// Placeholder until the report engine lands.
namespace ReportOutput {

void showPreview(QMdiArea*, std::shared_ptr<const Report>)
{
}

bool printNow(std::shared_ptr<const Report>, QString* error)
{
    if (error)
        *error = QStringLiteral("ยังไม่สามารถพิมพ์ได้");
    return false;
}

} // namespace ReportOutput
