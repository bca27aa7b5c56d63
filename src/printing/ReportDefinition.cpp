#include "printing/ReportDefinition.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "printing/Code128.h"
#include "printing/QrCode.h"
#include "printing/ReportPainter.h"
#include "printing/ThaiFonts.h"

#include <algorithm>
#include <cmath>

ReportItem ReportItem::label(const QString& name, const QRectF& rectMm, const QString& text, const ReportFont& font,
                             Qt::Alignment alignment)
{
    ReportItem i;
    i.kind = ItemKind::Text;
    i.name = name;
    i.rectMm = rectMm;
    i.text = text;
    i.font = font;
    i.alignment = alignment;
    return i;
}

ReportItem ReportItem::data(const QString& name, const QRectF& rectMm, const QString& field, const ReportFont& font,
                            Qt::Alignment alignment, const QString& mask)
{
    ReportItem i = label(name, rectMm, QString(), font, alignment);
    i.field = field;
    i.mask = mask;
    return i;
}

ReportItem ReportItem::systemValue(const QString& name, const QRectF& rectMm, SystemValue value, const ReportFont& font,
                                   const QString& prefix, Qt::Alignment alignment)
{
    ReportItem i = label(name, rectMm, prefix, font, alignment);
    i.system = value;
    return i;
}

ReportItem ReportItem::rule(const QString& name, double leftMm, double topMm, double widthMm, double heightMm,
                            double penMm)
{
    ReportItem i;
    i.kind = ItemKind::Rule;
    i.name = name;
    i.penWidthMm = penMm;
    if (widthMm > 0)
        i.rectMm = QRectF(leftMm, topMm, widthMm, penMm);
    else
        i.rectMm = QRectF(leftMm, topMm, penMm, heightMm);
    return i;
}

ReportItem ReportItem::frame(const QString& name, const QRectF& rectMm, double penMm)
{
    ReportItem i;
    i.kind = ItemKind::Frame;
    i.name = name;
    i.rectMm = rectMm;
    i.penWidthMm = penMm;
    return i;
}

ReportItem ReportItem::picture(const QString& name, const QRectF& rectMm, const QImage& image, bool keepAspect)
{
    ReportItem i;
    i.kind = ItemKind::Picture;
    i.name = name;
    i.rectMm = rectMm;
    i.image = image;
    i.keepAspect = keepAspect;
    return i;
}

ReportItem ReportItem::barcode(const QString& name, const QRectF& rectMm, const QString& data)
{
    ReportItem i;
    i.kind = ItemKind::Barcode;
    i.name = name;
    i.rectMm = rectMm;
    i.barcodeData = data;
    return i;
}

ReportItem ReportItem::qrCode(const QString& name, const QRectF& rectMm, const QString& data)
{
    ReportItem i = barcode(name, rectMm, data);
    i.symbology = BarcodeSymbology::QrCode;
    return i;
}

QVariant BandContext::value(const QString& field) const
{
    if (!rows || row < 0 || row >= rows->count())
        return {};
    return rows->value(row, field);
}

ReportItem* BandContext::item(const QString& name)
{
    for (ReportItem& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

void BandContext::setText(const QString& name, const QString& text)
{
    if (ReportItem* i = item(name)) {
        i->text = text;
        i->field.clear();
        i->system = SystemValue::None;
    }
}

void BandContext::setVisible(const QString& name, bool on)
{
    if (ReportItem* i = item(name))
        i->visible = on;
}

ReportBand& ReportDefinition::addBand(BandKind kind, double heightMm, const QString& name)
{
    ReportBand b;
    b.kind = kind;
    b.heightMm = heightMm;
    b.name = name;
    bands.append(std::move(b));
    return bands.last();
}

ReportBand* ReportDefinition::band(const QString& name)
{
    for (ReportBand& b : bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

namespace {

// A value as a text item shows it: numbers through the mask when there is one.
QString formatValue(const QVariant& v, const QString& mask)
{
    if (v.isNull())
        return {};
    if (mask.isEmpty()) {
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = FormatMask(v.toString(), mask, &ok);
        return ok ? s : v.toString();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? FormatMask(d, mask) : v.toString();
}

class Layouter final {
public:
    Layouter(const ReportDefinition& def, const ReportRows* rows) : m_def(def), m_rows(rows)
    {
        m_area = def.page.bandArea();
        m_report = std::make_shared<Report>();
        m_report->title = def.title;
        m_report->page = def.page;
        for (const ReportBand& b : def.bands)
            if (b.kind == BandKind::PageFooter)
                m_footerHeight += b.heightMm;
    }

    std::shared_ptr<Report> run(QString* error)
    {
        startPage();
        placeAll(BandKind::Title, -1);
        const int n = m_rows ? m_rows->count() : 0;
        for (int row = 0; row < n && m_error.isEmpty(); ++row) {
            // Group footers of the groups that end before this row (innermost first), then the headers
            // of the groups that start with it.
            if (row > 0) {
                const int changed = firstChangedGroup(row);
                if (changed >= 0) {
                    placeGroupFooters(changed, row - 1);
                    placeGroupHeaders(changed, row);
                }
            } else {
                placeGroupHeaders(0, row);
            }
            ++m_lineNumber;
            placeAll(BandKind::Detail, row);
        }
        if (n > 0 && m_error.isEmpty())
            placeGroupFooters(0, n - 1);
        if (m_error.isEmpty())
            placeAll(BandKind::Summary, n > 0 ? n - 1 : -1);
        if (m_error.isEmpty())
            finishPage();
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        resolvePageCounts();
        return m_report;
    }

private:
    struct PendingCount {
        int page;
        int item;
        QString prefix;
        QString mask;
    };

    // Bands of one kind in definition order; for group bands the index into that list is the group's
    // level (0 outermost).
    QList<const ReportBand*> bandsOf(BandKind kind) const
    {
        QList<const ReportBand*> out;
        for (const ReportBand& b : m_def.bands)
            if (b.kind == kind)
                out.append(&b);
        return out;
    }
    QList<const ReportBand*> groupHeaders() const { return bandsOf(BandKind::GroupHeader); }
    QList<const ReportBand*> groupFooters() const { return bandsOf(BandKind::GroupFooter); }
    // The group fields by level: the headers' fields, or the footers' where there are no headers.
    QStringList groupFields() const
    {
        QStringList out;
        for (const ReportBand* b : groupHeaders())
            out << b->groupField;
        const QList<const ReportBand*> footers = groupFooters();
        for (qsizetype i = out.size(); i < footers.size(); ++i)
            out << footers.at(i)->groupField;
        return out;
    }
    int firstChangedGroup(int row) const
    {
        const QStringList fields = groupFields();
        for (int level = 0; level < fields.size(); ++level) {
            if (m_rows->value(row, fields.at(level)).toString() != m_rows->value(row - 1, fields.at(level)).toString())
                return level;
        }
        return -1;
    }
    void placeGroupHeaders(int fromLevel, int row)
    {
        const QList<const ReportBand*> headers = groupHeaders();
        for (qsizetype level = fromLevel; level < headers.size() && m_error.isEmpty(); ++level)
            place(*headers.at(level), row);
    }
    void placeGroupFooters(int downToLevel, int row)
    {
        const QList<const ReportBand*> footers = groupFooters();
        for (qsizetype level = footers.size() - 1; level >= downToLevel && m_error.isEmpty(); --level)
            place(*footers.at(level), row);
    }

    void placeAll(BandKind kind, int row)
    {
        for (const ReportBand& b : m_def.bands)
            if (b.kind == kind && m_error.isEmpty())
                place(b, row);
    }

    BandContext contextFor(const ReportBand& band, int row) const
    {
        BandContext ctx;
        ctx.kind = band.kind;
        ctx.row = row;
        ctx.lineNumber = m_lineNumber;
        ctx.pageNumber = pageNumber();
        ctx.rows = m_rows;
        ctx.items = band.items;
        ctx.heightMm = band.heightMm;
        return ctx;
    }

    int pageNumber() const { return static_cast<int>(m_report->pages.size()); }
    double limit() const { return m_area.bottom() - m_footerHeight; }

    void startPage()
    {
        m_report->pages.append(ReportPage{});
        m_y = m_area.top();
        m_bodyStarted = false;
        for (const ReportBand& b : m_def.bands)
            if (b.kind == BandKind::PageHeader && m_error.isEmpty())
                emitBand(b, -1);
    }

    void finishPage()
    {
        // Page footers sit at the bottom of the band area, in definition order.
        m_y = limit();
        for (const ReportBand& b : m_def.bands)
            if (b.kind == BandKind::PageFooter && m_error.isEmpty())
                emitBand(b, m_lastRow);
    }

    void place(const ReportBand& band, int row)
    {
        m_lastRow = row;
        BandContext ctx = contextFor(band, row);
        if (band.beforePrint)
            band.beforePrint(ctx);
        if (!ctx.visible)
            return;
        // A band never splits: one that does not fit starts a new page, unless it is the first on its
        // page (then it would not fit anywhere and prints cut at the footer).
        if (m_y + ctx.heightMm > limit() + 1e-9 && m_bodyStarted) {
            finishPage();
            startPage();
            ctx.pageNumber = pageNumber();
        }
        m_bodyStarted = true;
        emitItems(ctx);
    }

    void emitBand(const ReportBand& band, int row)
    {
        BandContext ctx = contextFor(band, row);
        if (band.beforePrint)
            band.beforePrint(ctx);
        if (ctx.visible)
            emitItems(ctx);
    }

    void emitItems(const BandContext& ctx)
    {
        ReportPage& page = m_report->pages.last();
        const QPointF origin(m_area.left() + m_def.page.offsetMm.x(), m_y + m_def.page.offsetMm.y());
        for (const ReportItem& item : ctx.items) {
            if (!item.visible)
                continue;
            PlacedItem p;
            p.kind = item.kind;
            p.name = item.name;
            p.rectMm = item.rectMm.translated(origin);
            p.font = item.font;
            p.alignment = item.alignment;
            p.wordWrap = item.wordWrap;
            p.clip = item.clip;
            p.color = item.color;
            p.background = item.background;
            p.penWidthMm = item.penWidthMm;
            switch (item.kind) {
            case ItemKind::Text:
                p.text = textOf(item, ctx);
                if (item.wrap)
                    wrapToFit(p, item.minimumPointSize);
                else if (item.shrinkToFit && shrinkToFit(p) && !p.wordWrap &&
                         ThaiFonts::lineHeightMm(p.font) <= p.rectMm.height() + 1e-9)
                    // One line that fits its box in both directions is drawn without a clip: the clip
                    // would cut nothing, and every clip is a path written into the page.
                    p.clip = false;
                if (item.system == SystemValue::PageCount)
                    m_pending.append({pageNumber() - 1, static_cast<int>(page.items.size()), item.text, item.mask});
                break;
            case ItemKind::Picture:
                if (item.image.isNull())
                    continue;
                p.image = item.image;
                p.keepAspect = item.keepAspect;
                break;
            case ItemKind::Barcode: {
                p.barcodeData = item.field.isEmpty() ? item.barcodeData : ctx.value(item.field).toString();
                p.symbology = item.symbology;
                QString err;
                if (item.symbology == BarcodeSymbology::QrCode) {
                    const std::optional<QrSymbol> qr = QrCode::encode(p.barcodeData, &err);
                    if (!qr) {
                        m_error = err;
                        return;
                    }
                    p.bars = QrCode::place(*qr, p.rectMm);
                    break;
                }
                const std::optional<Code128Symbol> symbol = Code128::encode(p.barcodeData, &err);
                if (!symbol) {
                    m_error = err;
                    return;
                }
                p.bars = Code128::place(*symbol, p.rectMm);
                break;
            }
            case ItemKind::Rule:
            case ItemKind::Frame:
                break;
            }
            page.items.append(std::move(p));
        }
        m_y += ctx.heightMm;
    }

    QString textOf(const ReportItem& item, const BandContext& ctx) const
    {
        switch (item.system) {
        case SystemValue::LineNumber:
            return item.text + formatValue(ctx.lineNumber, item.mask);
        case SystemValue::PageNumber:
            return item.text + formatValue(pageNumber(), item.mask);
        case SystemValue::PageCount:
            return item.text; // filled in once every page is laid out
        case SystemValue::PrintDate:
            return item.text + FormatThaiDate(m_def.printDate);
        case SystemValue::None:
            break;
        }
        if (!item.field.isEmpty())
            return item.text + formatValue(ctx.value(item.field), item.mask);
        return item.text;
    }

    // Sets a text that does not fit its box smaller. A single line keeps its baseline where the full size
    // puts it, so that it stands in line with the captions beside it.
    // True when the text fits its box at the size it is set at.
    static bool shrinkToFit(PlacedItem& p)
    {
        const ReportFont own = p.font;
        bool fits = false;
        p.font.pointSize = fittingSize(p, &fits);
        if (p.wordWrap || p.font.pointSize >= own.pointSize)
            return fits;
        const Qt::Alignment vertical = p.alignment & Qt::AlignVertical_Mask;
        if (vertical == Qt::AlignBottom)
            p.rectMm.setBottom(p.rectMm.bottom() - (ThaiFonts::descentMm(own) - ThaiFonts::descentMm(p.font)));
        else if (vertical == 0 || vertical == Qt::AlignTop)
            p.rectMm.setTop(p.rectMm.top() + ThaiFonts::ascentMm(own) - ThaiFonts::ascentMm(p.font));
        return fits;
    }

    // Breaks a text that does not fit on one line into the lines its box holds: at its own size when they
    // fit, else at the largest size down to the minimum (then to 60 %) at which they do.
    static void wrapToFit(PlacedItem& p, double minimum)
    {
        const ReportFont own = p.font;
        if (p.text.isEmpty() || p.rectMm.width() <= 0 || ThaiFonts::textWidthMm(own, p.text) <= p.rectMm.width())
            return;
        const double readable = minimum > 0 ? std::min(minimum, own.pointSize) : own.pointSize;
        const double smallest = std::min(readable, own.pointSize * 0.6);
        double size = own.pointSize;
        QStringList lines;
        for (;;) {
            const ReportFont f = own.withSize(size);
            lines = ReportPainter::wrapLines(f, p.text, p.rectMm.width());
            const bool fits = lines.size() == 1 ? ThaiFonts::textWidthMm(f, p.text) <= p.rectMm.width()
                                                : lines.size() * ThaiFonts::lineHeightMm(f) <= p.rectMm.height() + 1e-9;
            if (fits || size <= smallest)
                break;
            // Down to the readable size in small steps; below it only when nothing else fits.
            size = size > readable ? std::max(readable, size * 0.95) : std::max(smallest, size * 0.95);
        }
        p.font.pointSize = size;
        // Where not even two lines fit the box, one line is cut at its end rather than its bottom.
        if (lines.size() > 1 && p.rectMm.height() < 2 * ThaiFonts::lineHeightMm(p.font))
            lines = QStringList{p.text};
        if (lines.size() <= 1) {
            // One line after all: it keeps its baseline, as a shrunk text does.
            const Qt::Alignment vertical = p.alignment & Qt::AlignVertical_Mask;
            if (vertical == Qt::AlignBottom)
                p.rectMm.setBottom(p.rectMm.bottom() - (ThaiFonts::descentMm(own) - ThaiFonts::descentMm(p.font)));
            else if (vertical == 0 || vertical == Qt::AlignTop)
                p.rectMm.setTop(p.rectMm.top() + ThaiFonts::ascentMm(own) - ThaiFonts::ascentMm(p.font));
            return;
        }
        // Each line keeps the blank it ended on, so that taking the breaks out gives back the text.
        p.text = lines.join(QLatin1Char('\n'));
        p.wordWrap = true;
    }

    // The largest size, from the item's own down to 60 % of it, at which its text fits its box.
    // The size the text is set at; *fits tells whether it fits the box at that size.
    static double fittingSize(const PlacedItem& p, bool* fitsBox)
    {
        const double own = p.font.pointSize;
        *fitsBox = p.text.isEmpty();
        if (p.text.isEmpty() || p.rectMm.width() <= 0)
            return own;
        const auto fits = [&p](double size) {
            const ReportFont f = p.font.withSize(size);
            if (!p.wordWrap)
                return ThaiFonts::textWidthMm(f, p.text) <= p.rectMm.width();
            const qsizetype lines = ReportPainter::wrapLines(f, p.text, p.rectMm.width()).size();
            return lines * ThaiFonts::lineHeightMm(f) <= p.rectMm.height() + 1e-9;
        };
        if (fits(own)) {
            *fitsBox = true;
            return own;
        }
        const double smallest = own * 0.6;
        if (!p.wordWrap) {
            // Widths grow in proportion to the size: one step, then down until it fits.
            double size = std::max(smallest, own * p.rectMm.width() / ThaiFonts::textWidthMm(p.font, p.text));
            while (size > smallest && !(*fitsBox = fits(size)))
                size = std::max(smallest, size * 0.98);
            return size;
        }
        double size = own;
        do
            size = std::max(smallest, size * 0.95);
        while (size > smallest && !(*fitsBox = fits(size)));
        return size;
    }

    void resolvePageCounts()
    {
        const int count = m_report->pageCount();
        for (const PendingCount& p : m_pending)
            m_report->pages[p.page].items[p.item].text = p.prefix + formatValue(count, p.mask);
    }

    const ReportDefinition& m_def;
    const ReportRows* m_rows;
    QRectF m_area;
    std::shared_ptr<Report> m_report;
    double m_footerHeight = 0;
    double m_y = 0;
    bool m_bodyStarted = false;
    int m_lineNumber = 0;
    int m_lastRow = -1;
    QList<PendingCount> m_pending;
    QString m_error;
};

} // namespace

std::shared_ptr<Report> ReportDefinition::layOut(const ReportRows& rows, QString* error) const
{
    return Layouter(*this, &rows).run(error);
}

std::shared_ptr<Report> ReportDefinition::layOut(QString* error) const
{
    return Layouter(*this, nullptr).run(error);
}
