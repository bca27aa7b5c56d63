#pragma once

#include <QString>

#include <memory>

class Dialogs;
class QMdiArea;
class QPrinter;
class Report;

// Showing and printing reports on the desktop: the preview window (a child of the main window) and
// direct printing on the default printer.
namespace ReportOutput {

// The message when no printer is set up.
QString noPrinterMessage();

// Opens the preview window for the report as a child of the main window's MDI area.
void showPreview(QMdiArea* area, std::shared_ptr<const Report> report, Dialogs* dialogs = nullptr);
// Prints without preview on the default printer; false with a Thai message in *error (no printer,
// printing failed).
bool printNow(std::shared_ptr<const Report> report, QString* error);
// The same on the named printer (an empty name is the default one).
bool printOn(const QString& printerName, std::shared_ptr<const Report> report, QString* error);
// Paints the report on a printer that is already chosen and set up; the printer's page layout is set to
// the report's sheet. False with a Thai message when printing fails.
bool printReport(const Report& report, QPrinter& printer, QString* error);

} // namespace ReportOutput
