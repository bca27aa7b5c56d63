#include "printing/ReportOutput.h"

#include "printing/PdfTextMap.h"
#include "printing/Report.h"
#include "printing/ReportPainter.h"
#include "printing/ReportPreview.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>

namespace ReportOutput {

namespace {

void fixPdfFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray drawn = in.readAll();
    in.close();
    const QByteArray fixed = PdfTextMap::fix(drawn);
    if (fixed == drawn)
        return;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(fixed) == fixed.size())
        out.commit();
}

} // namespace

QString noPrinterMessage()
{
    return QStringLiteral("ไม่พบเครื่องพิมพ์");
}

void showPreview(QMdiArea* area, std::shared_ptr<const Report> report, Dialogs* dialogs)
{
    if (!area || !report)
        return;
    auto* preview = new ReportPreview(std::move(report), nullptr, dialogs);
    QMdiSubWindow* sub = area->addSubWindow(preview);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(preview->windowTitle());
    // Fills the work area without maximizing it: a maximized child would leave every window opened
    // after it maximized too.
    sub->setGeometry(area->viewport()->rect());
    sub->show();
    preview->setFocus();
}

bool printReport(const Report& report, QPrinter& printer, QString* error)
{
    const PageSetup& page = report.page;
    printer.setFullPage(true);
    printer.setDocName(report.title);
    printer.setPageLayout(QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter),
                                      page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Positions are from the paper's corner. Where a layout starts nearer to the edge than the printer can
    // print, the whole page moves in to the printable corner.
    const QMarginsF hardware = printer.pageLayout().minimumMargins();
    const QPointF start(page.marginsMm.left() + page.offsetMm.x(), page.marginsMm.top() + page.offsetMm.y());
    const QPointF shift(std::max(0.0, hardware.left() - start.x()), std::max(0.0, hardware.top() - start.y()));

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("ไม่สามารถพิมพ์ได้ กรุณาตรวจสอบเครื่องพิมพ์ ...");
        return false;
    }
    // The pages the print dialog chose, or all.
    int first = 1, last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    bool ok = true;
    for (int n = first; n <= last && ok; ++n) {
        if (n > first)
            ok = printer.newPage();
        if (ok)
            ReportPainter::paintPage(painter, report.pages.at(n - 1), printer.resolution(), shift);
    }
    painter.end();
    if (!ok || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        if (error)
            *error = QStringLiteral("ไม่สามารถพิมพ์ได้ กรุณาตรวจสอบเครื่องพิมพ์ ...");
        return false;
    }
    // Printed to a PDF file (the print dialog's "print to file"): its text maps are fixed as those of a
    // saved PDF are. The file stays as printed when that cannot be done.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        fixPdfFile(printer.outputFileName());
    return true;
}

bool printOn(const QString& printerName, std::shared_ptr<const Report> report, QString* error)
{
    if (!report) {
        if (error)
            *error = QStringLiteral("ไม่มีรายงานที่จะพิมพ์ ...");
        return false;
    }
    // Asking the print system first: a QPrinter on a printer that does not exist would wait or print
    // nowhere.
    const QPrinterInfo info =
        printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull() || info.printerName().isEmpty()) {
        if (error)
            *error = noPrinterMessage();
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return printReport(*report, printer, error);
}

bool printNow(std::shared_ptr<const Report> report, QString* error)
{
    return printOn({}, std::move(report), error);
}

} // namespace ReportOutput
