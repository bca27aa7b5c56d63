#pragma once

#include "printing/ReportDefinition.h"

#include "data/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

// Small pieces the printouts share.
namespace PrintoutSupport {

// The fonts the layouts are drawn with (ThaiFonts maps them to TLWG fonts).
inline ReportFont formFont(double pt, bool bold = false)
{
    ReportFont f;
    f.family = QStringLiteral("Angsana New");
    f.pointSize = pt;
    f.bold = bold;
    return f;
}
inline ReportFont slipFont(double pt, bool bold = false)
{
    ReportFont f;
    f.family = QStringLiteral("Tahoma");
    f.pointSize = pt;
    f.bold = bold;
    return f;
}

// The item set smaller where its text (a name, an address, a number typed by the user) would not fit
// its box.
inline ReportItem fitted(ReportItem item)
{
    item.shrinkToFit = true;
    return item;
}

// A column of a printed list: its heading, the row field it shows, its width, mask and alignment.
struct ListColumn {
    QString caption;
    QString field;
    double widthMm;
    QString mask;
    bool right;
};

// The columns side by side from the left edge: each heading ("Head_" + field) in `header` at headTop,
// each value (named by its field) in `detail`, both `gapMm` narrower than the column and fitted.
inline void placeColumns(ReportBand& header, ReportBand& detail, const QList<ListColumn>& cols, double headTop,
                         double rowHeight, const ReportFont& head, const ReportFont& body, double gapMm = 1)
{
    double x = 0;
    for (const ListColumn& c : cols) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        header.items << fitted(ReportItem::label(QStringLiteral("Head_") + c.field,
                                                 QRectF(x, headTop, c.widthMm - gapMm, rowHeight), c.caption, head,
                                                 align));
        detail.items << fitted(
            ReportItem::data(c.field, QRectF(x, 0, c.widthMm - gapMm, rowHeight), c.field, body, align, c.mask));
        x += c.widthMm;
    }
}

// A single row for layouts made of one detail band.
inline const ReportRows& oneRow()
{
    static const ReportRowList rows(QList<QVariantHash>{QVariantHash{}});
    return rows;
}

// Every row of an executed query, field by field under its own name, for a printout held in memory.
inline QList<QVariantHash> rowsOf(QSqlQuery& q)
{
    QList<QVariantHash> rows;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantHash row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        rows.append(std::move(row));
    }
    return rows;
}

// The message for a query that failed while a printout read its data.
inline QString readFailedMessage()
{
    return QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลเพื่อพิมพ์ได้ ...");
}

// Runs a prepared query; false with the read-failed message.
inline bool run(QSqlQuery& q, QString* error)
{
    if (Sql::exec(q, nullptr, "printout data"))
        return true;
    if (error)
        *error = Sql::readFailure(q, readFailedMessage());
    return false;
}

} // namespace PrintoutSupport
