#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "gate/GateReport.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QLabel;
class QPushButton;
class QTableView;

// The gate report "  รายงานการผ่านเข้า - ออก": still inside, left in a period, or every entry of a
// period, by outsiders, residents or both, with the counts, the printed list and the CSV and Excel exports.
class Trep_in_out final : public QWidget {
    Q_OBJECT
public:
    explicit Trep_in_out(AppContext& ctx, QWidget* parent = nullptr);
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

    AppContext& m_ctx;
    Connection m_conn;
    QString m_workingFolder;
    GateReport::Choice m_processed; // the choices of the list shown
    GateReport::Counts m_counts;
    bool m_hasList = false;

    QButtonGroup* m_state = nullptr;
    QButtonGroup* m_kind = nullptr;
    QLineEdit* m_from = nullptr; // from date, Thai date text
    QLineEdit* m_to = nullptr;   // to date
    QTableView* m_grid = nullptr;
    GateReport::ListModel* m_model = nullptr;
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
};
