/*
 * Builds the change-history dialog of one document entirely in its constructor: the entries handed
 * in go into a ChangeRecordModel, a grid without editing shows them, and a note beside the close
 * button gives their count or says that none was found.
 */
#include "documents/DocumentHistory.h"

#include "data/ChangeRecordModel.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DocumentHistory::DocumentHistory(const QString& invNo, const QList<ChangeRecord::Entry>& entries, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DocumentHistory"));
    // Qt deletes the dialog once it is closed, so it has to be created with new, and a pointer to
    // it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ประวัติการแก้ไข ") + invNo);
    m_model = new ChangeRecordModel(this);
    m_model->setEntries(entries);
    HistoryGrid = new QTableView(this);
    HistoryGrid->setObjectName(QStringLiteral("HistoryGrid"));
    HistoryGrid->setModel(m_model);
    HistoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HistoryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryGrid->horizontalHeader()->setStretchLastSection(true);
    // The widths are measured once from the rows present, so the entries have to be in the model
    // before this.
    HistoryGrid->resizeColumnsToContents();
    auto* note =
        new QLabel(entries.isEmpty() ? QStringLiteral("ไม่พบประวัติการแก้ไขของใบสำคัญนี้")
                                     : QStringLiteral("ใบสำคัญเลขที่ %1 : %2 รายการ").arg(invNo).arg(entries.size()),
                   this);
    note->setObjectName(QStringLiteral("HistoryNote"));
    HistoryClose = new QPushButton(QStringLiteral("เลิก"), this);
    HistoryClose->setObjectName(QStringLiteral("HistoryClose"));
    connect(HistoryClose, &QPushButton::clicked, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(HistoryClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HistoryGrid, 1);
    layout->addLayout(bottom);
    resize(900, 420);
}
