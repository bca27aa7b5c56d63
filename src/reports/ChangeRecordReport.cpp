/*
 * Turns a list of change entries into a landscape Letter printout or a CSV file. layOut sets up
 * the bands first, with one data item per grid column bound to a field c0, c1 and so on, then
 * makes each entry a row with the same keys and lays the rows out. writeCsv leaves the encoding to
 * ChangeRecord and handles the folder and the file. Nothing is kept between calls.
 */
#include "reports/ChangeRecordReport.h"

#include "common/CsvExport.h"
#include "common/ThaiDate.h"
#include "printing/PrintoutSupport.h"
#include "printing/ReportDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace PrintoutSupport;

namespace ChangeRecordReport {

QString title()
{
    return QStringLiteral("บันทึกการเปลี่ยนแปลงข้อมูลการเงิน");
}

std::shared_ptr<Report> layOut(const QList<ChangeRecord::Entry>& entries, const QString& from, const QString& to,
                               const QDateTime& printed, QString* error)
{
    ReportDefinition def;
    def.title = title();
    def.page.paperMm = PageSetup::letter();
    def.page.landscape = true;
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);
    def.printDate = printed.date();
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(12);
    const ReportFont head = formFont(12, true);
    constexpr double kLine = 11;

    // The grid's columns by weight; the last (what changed) takes the rest of the line.
    const QStringList headings = ChangeRecord::headings();
    // Relative weights, not millimetres, paired with the headings by position. They add up to 255,
    // so the last column gets 120/255 of the band, about 47 %.
    const QList<double> weights{30, 18, 22, 26, 26, 13, 120};
    double sum = 0;
    for (double w : weights)
        sum += w;

    ReportBand& header = def.addBand(BandKind::PageHeader, 28, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 10), def.title, formFont(18, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::label(QStringLiteral("Period"), QRectF(0, 10, width * 0.6, 7),
                                      QStringLiteral("ตั้งแต่วันที่ ") + from + QStringLiteral("  ถึงวันที่ ") + to, body);
    header.items << ReportItem::label(QStringLiteral("Printed"), QRectF(width * 0.5, 10, width * 0.5, 7),
                                      QStringLiteral("วันที่พิมพ์ ") + FormatThaiDate(printed.date()) +
                                          QStringLiteral("  เวลา ") +
                                          printed.time().toString(QStringLiteral("HH:mm:ss")),
                                      body, Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 18, width, 0, 0.3);
    ReportBand& detail = def.addBand(BandKind::Detail, kLine, QStringLiteral("Detail"));
    double x = 0;
    for (qsizetype c = 0; c < headings.size(); ++c) {
        // A heading beyond the seventh would take the fallback weight 10, which sum does not
        // contain, so its column would start at the right edge of the band. A new column needs its
        // own weight in the list.
        const double w = width * weights.value(c, 10) / sum;
        const QString field = QStringLiteral("c%1").arg(c);
        header.items << ReportItem::label(QStringLiteral("Head") + field, QRectF(x, 19.5, w - 1.5, 7), headings.at(c),
                                          head);
        // The item's name is also the key it reads from the row, so it must match the keys
        // inserted for the cells below.
        ReportItem item = ReportItem::data(field, QRectF(x, 0.5, w - 1.5, kLine - 1), field, body);
        item.wrap = true;
        detail.items << item;
        x += w;
    }
    header.items << ReportItem::rule(QStringLiteral("RuleBottom"), 0, 27, width, 0, 0.3);

    ReportBand& summary = def.addBand(BandKind::Summary, 9, QStringLiteral("Summary"));
    summary.items << ReportItem::rule(QStringLiteral("SumRule"), 0, 1, width, 0, 0.3);
    summary.items << ReportItem::label(QStringLiteral("Count"), QRectF(0, 2, width, 6.5),
                                       QStringLiteral("รวม %1 รายการ").arg(entries.size()), head);

    ReportBand& footer = def.addBand(BandKind::PageFooter, 9, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 1, width, 0, 0.2);
    footer.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(width - 40, 2, 40, 6.5),
                                            SystemValue::PageNumber, body, QStringLiteral("หน้า "),
                                            Qt::AlignRight | Qt::AlignTop);

    ReportRowList rows;
    for (const ChangeRecord::Entry& e : entries) {
        // Cells are keyed by position, so they must come in the order of the headings.
        const QStringList cells = ChangeRecord::cells(e);
        QVariantHash row;
        for (qsizetype c = 0; c < cells.size(); ++c)
            row.insert(QStringLiteral("c%1").arg(c), cells.at(c));
        rows.append(std::move(row));
    }
    return def.layOut(rows, error);
}

bool writeCsv(const QList<ChangeRecord::Entry>& entries, const QString& path, qsizetype* replaced, QString* error)
{
    const std::optional<QByteArray> bytes = ChangeRecord::csv(entries, replaced);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The tests stop at the first failure: without bytes the file is not opened, and commit is
    // reached only after the full count was written. QSaveFile puts its temporary file in place of
    // the target at commit, so a failure leaves an earlier file at path as it was.
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error)
            *error = kMsgCsvNotSaved;
        return false;
    }
    return true;
}

} // namespace ChangeRecordReport
