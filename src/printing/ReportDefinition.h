#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The banded report engine: a definition (page and bands of items) laid out over a list of rows gives a
// Report, a plain page-by-page list of placed items.
//
// Bands in print order: title (once, first page), page header (every page), group header (when the group
// key changes), detail (one per row), group footer, summary (once, after the last row), page footer (at
// the bottom of every page). A band is never split over two pages; one that does not fit on the rest of
// a page starts the next page.

// What a text item shows besides its own text.
enum class SystemValue {
    None,
    LineNumber, // running number of the detail row, from 1
    PageNumber,
    PageCount,
    PrintDate, // the print date in the Thai form dd/mm/yyyy with the Buddhist-era year
};

// An item of a band, positioned in millimetres from the band's top-left corner.
struct ReportItem final {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rectMm;
    bool visible = true;

    // Text: the fixed text; with a field, the row's value of that field; with a system value, that value.
    // A text given with a field or system value is put before the value ("หน้า " + page number).
    QString text;
    QString field;
    SystemValue system = SystemValue::None;
    QString mask; // display mask for numbers ("##,###,##0.00"); empty: the value as text
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool clip = true;
    // A text wider than its box (or, wrapped, taller) is set in a smaller size, down to 60 % of its
    // own; what still does not fit is cut by the box.
    bool shrinkToFit = false;
    // A text wider than its box breaks into lines at word boundaries (Thai words too) as far as the box is
    // tall enough; it is set smaller only where the lines would not fit, and not below minimumPointSize
    // (0: its own size) unless not even that fits, when it goes down to 60 % as shrinkToFit does. The
    // placed text holds its line breaks ("\n" after the blank a line ends on).
    bool wrap = false;
    double minimumPointSize = 0;
    QColor color = Qt::black;
    QColor background;

    double penWidthMm = 0.2;

    QImage image; // picture; an empty image prints nothing
    bool keepAspect = true;

    QString barcodeData; // Code 128 of this text (or of the field's value when field is set)
    BarcodeSymbology symbology = BarcodeSymbology::Code128;

    // Builders for the common cases.
    static ReportItem label(const QString& name, const QRectF& rectMm, const QString& text, const ReportFont& font,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    static ReportItem data(const QString& name, const QRectF& rectMm, const QString& field, const ReportFont& font,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, const QString& mask = {});
    static ReportItem systemValue(const QString& name, const QRectF& rectMm, SystemValue value, const ReportFont& font,
                                  const QString& prefix = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // A horizontal rule from (left, top), width long; a vertical one when width is 0 and height given.
    static ReportItem rule(const QString& name, double leftMm, double topMm, double widthMm, double heightMm = 0,
                           double penMm = 0.2);
    static ReportItem frame(const QString& name, const QRectF& rectMm, double penMm = 0.2);
    static ReportItem picture(const QString& name, const QRectF& rectMm, const QImage& image, bool keepAspect = true);
    static ReportItem barcode(const QString& name, const QRectF& rectMm, const QString& data);
    // A QR Code of the text, drawn as a square of side min(width, height) at the box's top-left corner;
    // the layout leaves the quiet zone (four modules) blank around it.
    static ReportItem qrCode(const QString& name, const QRectF& rectMm, const QString& data);
};

// The rows a report runs over. Values are read by field name.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    virtual int count() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;
};

// Rows held in memory.
class ReportRowList final : public ReportRows {
public:
    ReportRowList() = default;
    explicit ReportRowList(QList<QVariantHash> rows) : m_rows(std::move(rows)) {}
    void append(QVariantHash row) { m_rows.append(std::move(row)); }
    int count() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, const QString& field) const override { return m_rows.at(row).value(field); }

private:
    QList<QVariantHash> m_rows;
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct ReportBand;

// What a before-print hook sees and may change: the band's items (a copy for this one print), its height
// and whether it prints at all.
struct BandContext final {
    BandKind kind = BandKind::Detail;
    int row = -1;       // current row; -1 before the first and for bands without one
    int lineNumber = 0; // running number of the current detail row
    int pageNumber = 1;
    const ReportRows* rows = nullptr;
    QList<ReportItem> items;
    double heightMm = 0;
    bool visible = true;

    QVariant value(const QString& field) const; // current row's value; null without a row
    ReportItem* item(const QString& name);      // nullptr when the band has no item of that name
    // The item shows exactly this text (no longer its field or system value).
    void setText(const QString& name, const QString& text);
    void setVisible(const QString& name, bool visible);
};

struct ReportBand final {
    BandKind kind = BandKind::Detail;
    QString name;
    double heightMm = 10;
    QList<ReportItem> items;
    QString groupField; // group header/footer: the field whose change starts a new group
    std::function<void(BandContext&)> beforePrint;
};

class ReportDefinition final {
public:
    QString title;
    PageSetup page;
    QList<ReportBand> bands;
    QDate printDate = QDate::currentDate();

    ReportBand& addBand(BandKind kind, double heightMm, const QString& name = {});
    ReportBand* band(const QString& name);

    // Lays the bands out over the rows. An item that cannot be made (a Code 128 of text the symbology
    // cannot hold) gives nullptr and a Thai message in *error.
    std::shared_ptr<Report> layOut(const ReportRows& rows, QString* error) const;
    // A report without detail rows (cards, envelopes, slips): title, headers, summary, footers.
    std::shared_ptr<Report> layOut(QString* error) const;
};
