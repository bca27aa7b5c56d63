#include "printing/ReportPreview.h"

#include "common/Seams.h"
#include "printing/Report.h"
#include "printing/ReportOutput.h"
#include "printing/ReportPainter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// One page drawn at the preview's zoom on a grey desk.
class ReportPageView final : public QWidget {
public:
    static constexpr int border = 12;

    explicit ReportPageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("ReportPageView")); }

    void show(const Report* report, int page, double ppi)
    {
        m_report = report;
        m_page = page;
        m_ppi = ppi;
        const QSizeF sheet = report->page.sheetMm();
        const QSize paper(qRound(sheet.width() / mmPerInch * ppi), qRound(sheet.height() / mmPerInch * ppi));
        setFixedSize(paper + QSize(2 * border, 2 * border));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!m_report || m_page < 0 || m_page >= m_report->pageCount())
            return;
        const QRect paper = rect().adjusted(border, border, -border, -border);
        p.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        p.translate(paper.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), paper.size()));
        p.setRenderHint(QPainter::TextAntialiasing, true);
        ReportPainter::paintPage(p, m_report->pages.at(m_page), m_ppi);
    }

private:
    const Report* m_report = nullptr;
    int m_page = 0;
    double m_ppi = 96;
};

namespace {

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

namespace {
// The toolkit's own boxes, for a preview opened without the program's dialogs.
class WidgetDialogs final : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent) : m_parent(parent) {}
    void info(const QString& text) override { QMessageBox::information(m_parent, QStringLiteral("ข้อความ"), text); }
    void error(const QString& text) override { QMessageBox::critical(m_parent, QStringLiteral("ผิดพลาด"), text); }
    bool confirm(const QString& text) override
    {
        return QMessageBox::question(m_parent, QStringLiteral("ยืนยัน"), text) == QMessageBox::Yes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString& title, const QString& suggested, const QString& filter) override
    {
        QFileDialog dialog(m_parent, title, suggested, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
    bool printSetup(QPrinter& printer, int pages) override
    {
        QPrintDialog dialog(&printer, m_parent);
        dialog.setMinMax(1, pages);
        dialog.setWindowTitle(QStringLiteral("พิมพ์"));
        return dialog.exec() == QDialog::Accepted;
    }

private:
    QWidget* m_parent;
};
} // namespace

ReportPreview::ReportPreview(std::shared_ptr<const Report> report, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent), m_report(std::move(report)), m_dialogs(dialogs)
{
    Q_ASSERT(m_report);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("ตัวอย่างก่อนพิมพ์ : ") + m_report->title);
    setFocusPolicy(Qt::StrongFocus);

    m_first = button(QStringLiteral("|<"), QStringLiteral("FirstPage"), this);
    m_first->setToolTip(QStringLiteral("หน้าแรก"));
    m_previous = button(QStringLiteral("<"), QStringLiteral("PreviousPage"), this);
    m_previous->setToolTip(QStringLiteral("หน้าก่อน"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("PageNumber"));
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageCount = new QLabel(QStringLiteral("/ %1").arg(pageCount()), this);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    m_next = button(QStringLiteral(">"), QStringLiteral("NextPage"), this);
    m_next->setToolTip(QStringLiteral("หน้าถัดไป"));
    m_last = button(QStringLiteral(">|"), QStringLiteral("LastPage"), this);
    m_last->setToolTip(QStringLiteral("หน้าสุดท้าย"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("Zoom"));
    m_zoomBox->addItem(QStringLiteral("พอดีความกว้าง"), -1);
    m_zoomBox->addItem(QStringLiteral("ทั้งหน้า"), -2);
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_print = button(QStringLiteral("พิมพ์"), QStringLiteral("Print"), this);
    m_savePdf = button(QStringLiteral("บันทึกเป็น PDF"), QStringLiteral("SavePdf"), this);
    m_close = button(QStringLiteral("ปิด"), QStringLiteral("ClosePreview"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(new QLabel(QStringLiteral("หน้า"), this));
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageCount);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(16);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    bar->addWidget(m_print);
    bar->addWidget(m_savePdf);
    bar->addWidget(m_close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new ReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);

    connect(m_first, &QPushButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { setCurrentPage(pageCount() - 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int v = m_zoomBox->itemData(index).toInt();
        if (v == -1)
            setZoom(Zoom::FitWidth);
        else if (v == -2)
            setZoom(Zoom::FitPage);
        else
            setZoom(Zoom::Percent, v);
    });
    connect(m_print, &QPushButton::clicked, this, &ReportPreview::printWithDialog);
    connect(m_savePdf, &QPushButton::clicked, this, &ReportPreview::saveWithDialog);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Inside the main window the sub-window is what closes.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    updateView();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_report->pageCount();
}

void ReportPreview::setCurrentPage(int page)
{
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (page == m_page && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(Zoom mode, int percent)
{
    m_zoom = mode;
    m_percent = std::clamp(percent, 10, 800);
    int index = 0;
    if (mode == Zoom::FitPage)
        index = 1;
    else if (mode == Zoom::Percent)
        index = std::max(0, m_zoomBox->findData(m_percent));
    const QSignalBlocker block(m_zoomBox);
    if (mode != Zoom::Percent || m_zoomBox->findData(m_percent) >= 0)
        m_zoomBox->setCurrentIndex(index);
    updateView();
}

double ReportPreview::pixelsPerInch() const
{
    const QSizeF sheet = m_report->page.sheetMm();
    const double screen = logicalDpiX();
    // Room for the page inside the scroll area, less the vertical scroll bar that a page taller than the
    // view brings.
    const int frame = 2 * m_scroll->frameWidth();
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const QSize room = m_scroll->size() - QSize(frame + 2 * ReportPageView::border, frame + 2 * ReportPageView::border);
    const double fitWidth = std::max(1, room.width() - bar) / (sheet.width() / mmPerInch);
    const double fitHeight = std::max(1, room.height()) / (sheet.height() / mmPerInch);
    switch (m_zoom) {
    case Zoom::FitWidth:
        return std::max(10.0, fitWidth);
    case Zoom::FitPage:
        return std::max(10.0, std::min(fitWidth, fitHeight));
    case Zoom::Percent:
        break;
    }
    return screen * m_percent / 100.0;
}

void ReportPreview::updateView()
{
    const int count = pageCount();
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    m_view->show(m_report.get(), m_page, pixelsPerInch());
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_zoom != Zoom::Percent)
        updateView();
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        setCurrentPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setCurrentPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

bool ReportPreview::saveAsPdf(const QString& path, QString* error)
{
    return ReportPdf::write(*m_report, path, error);
}

void ReportPreview::saveWithDialog()
{
    // The title as a file name: no folder separators or characters Windows refuses, no trailing dots
    // ("ซอง จม." would give "ซอง จม..pdf").
    QString name = m_report->title;
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("report");
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
                          name + QStringLiteral(".pdf");
    const std::optional<QString> chosen =
        dialogs().saveFileName(QStringLiteral("บันทึกเป็น PDF"), start, QStringLiteral("PDF (*.pdf)"));
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without ".pdf" still gives a PDF file.
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    if (!saveAsPdf(path, &error))
        dialogs().error(error);
}

Dialogs& ReportPreview::dialogs()
{
    if (m_dialogs)
        return *m_dialogs;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<WidgetDialogs>(this);
    return *m_ownDialogs;
}

void ReportPreview::printWithDialog()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        dialogs().info(ReportOutput::noPrinterMessage());
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!dialogs().printSetup(printer, pageCount()))
        return;
    QString error;
    if (!ReportOutput::printReport(*m_report, printer, &error))
        dialogs().error(error);
}
