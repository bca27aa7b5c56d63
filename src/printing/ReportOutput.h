#pragma once

#include <QString>

#include <memory>

class QMdiArea;
class Report;

// Showing and printing reports on the desktop: the preview window (a child of the main window) and
// direct printing on the default printer.
namespace ReportOutput {

void showPreview(QMdiArea* area, std::shared_ptr<const Report> report);
// Prints without preview; false with a Thai message in *error (no printer, printing failed).
bool printNow(std::shared_ptr<const Report> report, QString* error);

} // namespace ReportOutput
