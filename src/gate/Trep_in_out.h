#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "gate/GateReport.h"

#include <QWidget>

#include <memory>

class GridFilter;
class QButtonGroup;
class QLineEdit;
class QLabel;
class QPushButton;
class QTableView;
class LiveUpdates;

// The gate report "  รายงานการผ่านเข้า - ออก": still inside, left in a period, or every entry of a
// period, by outsiders, residents or both, with the counts, the printed list and the CSV and Excel exports.
class Trep_in_out final : public QWidget {
    Q_OBJECT
public:
    explicit Trep_in_out(AppContext& ctx, QWidget* parent = nullptr);
    // The size it opens at: the MDI area sizes a new window by its size hint; the list shows all its columns.
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(1000, 560)); }
    ~Trep_in_out() override;

    void setWorkingFolder(const QString& folder) { m_workingFolder = folder; }
    GateReport::Choice choice() const;

    void process();
    void preview();
    void exportCsv();
    void exportExcel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyState();
    void choicesChanged();
    // Another workstation passed a vehicle in or out: the list shown is read again, quietly.
    void liveRefresh();
    void setColumnWidths();

    AppContext& m_ctx;
    Connection m_conn;
    QString m_workingFolder;
    GateReport::Choice m_processed; // the choices of the list shown
    GateReport::Counts m_counts;
    bool m_hasList = false;
    bool m_listCurrent = false; // the grid shows m_processed and the choices have not changed since

    QButtonGroup* m_state = nullptr;
    QButtonGroup* m_kind = nullptr;
    QLineEdit* m_from = nullptr; // from date, Thai date text
    QLineEdit* m_to = nullptr;   // to date
    QTableView* m_grid = nullptr;
    GateReport::ListModel* m_model = nullptr;
    GridFilter* m_filter = nullptr; // the filter box above the grid
    QLabel* m_title = nullptr;
    QLabel* m_inside = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_entries = nullptr;
    QLabel* m_insideCaption = nullptr;
    QLabel* m_leftCaption = nullptr;
    QLabel* m_entriesCaption = nullptr;
    QLabel* m_help = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_report = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_excel = nullptr; // "Export to Excel": the CSV's rows and columns as an .xlsx beside it
    QPushButton* m_close = nullptr;
    LiveUpdates* m_live = nullptr;
};
