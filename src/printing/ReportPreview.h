#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class Dialogs;
class Report;
class ReportPageView;

// The preview window: one page at a time with page navigation, zoom (fit width, whole page, fixed
// percentages), printing through the print dialog and saving as PDF. It keeps the report alive while it
// is open.
class ReportPreview final : public QWidget {
    Q_OBJECT

public:
    enum class Zoom { FitWidth, FitPage, Percent };

    // dialogs: the boxes that saving and printing ask through; the toolkit's own boxes when none is given.
    explicit ReportPreview(std::shared_ptr<const Report> report, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);
    ~ReportPreview() override;

    const Report& report() const { return *m_report; }
    int pageCount() const;
    int currentPage() const { return m_page; } // from 0
    void setCurrentPage(int page);
    // Zoom: a fit mode, or a percentage of the real size.
    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return m_zoom; }
    // Screen pixels per inch of paper at the current zoom.
    double pixelsPerInch() const;

    // Writes the report as a PDF, whole or not at all; false with a Thai message in *error.
    bool saveAsPdf(const QString& path, QString* error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void printWithDialog();
    void saveWithDialog();
    void updateView();

    Dialogs& dialogs();

    std::shared_ptr<const Report> m_report;
    Dialogs* m_dialogs = nullptr;
    std::unique_ptr<Dialogs> m_ownDialogs; // the toolkit's boxes, when no dialogs were given
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;

    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_savePdf = nullptr;
    QPushButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
};
