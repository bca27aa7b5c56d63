// Lays out and writes to PDF the staff list report at 25, 50, 100 and 200 pages and prints the times, so
// that the cost per page can be seen to stay the same. Target: 100 pages to PDF in under 3 s. The PDF time
// includes fixing the text maps (PdfTextMap); "text map ms" is that part (PDF less the PDF as Qt draws it).
#include "printing/ReportPainter.h"
#include "printing/TPrnSaleList.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>

#include <cstdio>

namespace {

QList<StaffListRow> rows(int n)
{
    QList<StaffListRow> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i)
        out.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("นางสาวสมหญิง ใจดีมีสุข ที่ %1").arg(i), QStringLiteral("081-555-%1").arg(i % 10000)});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Warm up the font cache so that the first size does not pay for it.
    TPrnSaleList warm(rows(40));
    ReportPdf::bytes(*warm.layOut(nullptr));

    // Rows on a full page: the running numbers on the first page of a long list.
    int rowsPerPage = 0;
    for (const PlacedItem& item : TPrnSaleList(rows(200)).layOut(nullptr)->pages.first().items)
        rowsPerPage += item.name == QStringLiteral("LineNo") ? 1 : 0;
    std::printf("staff list report, %d rows a page; best of 3 runs\n", rowsPerPage);
    std::printf("%6s %7s %10s %10s %12s %10s %12s %9s\n", "pages", "rows", "layout ms", "pdf ms", "text map ms",
                "total ms", "ms per page", "pdf KiB");
    double msPerPage100 = 0;
    for (int pages : {25, 50, 100, 200}) {
        const QList<StaffListRow> data = rows(pages * rowsPerPage);
        double bestLayout = 1e18, bestPdf = 1e18, bestDrawn = 1e18;
        int gotPages = 0;
        qsizetype size = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            const std::shared_ptr<Report> r = TPrnSaleList(data).layOut(nullptr);
            const double layout = t.nsecsElapsed() / 1e6;
            t.restart();
            const QByteArray pdf = ReportPdf::bytes(*r);
            const double write = t.nsecsElapsed() / 1e6;
            t.restart();
            ReportPdf::bytesAsDrawn(*r);
            bestDrawn = std::min(bestDrawn, t.nsecsElapsed() / 1e6);
            bestLayout = std::min(bestLayout, layout);
            bestPdf = std::min(bestPdf, write);
            gotPages = r->pageCount();
            size = pdf.size();
        }
        const double total = bestLayout + bestPdf;
        if (gotPages == 100)
            msPerPage100 = total / gotPages;
        std::printf("%6d %7lld %10.1f %10.1f %12.1f %10.1f %12.2f %9lld\n", gotPages,
                    static_cast<long long>(data.size()), bestLayout, bestPdf, std::max(0.0, bestPdf - bestDrawn), total,
                    total / gotPages, static_cast<long long>(size / 1024));
    }
    std::printf("100 pages: %.2f s (target under 3 s)\n", msPerPage100 * 100 / 1000);
    return 0;
}
