#pragma once

#include "data/ChangeRecord.h"

#include <QDialog>

class ChangeRecordModel;
class QPushButton;
class QTableView;

// "ประวัติการแก้ไข": every recorded change of one document's header and lines, oldest first: when, who,
// which workstation, what changed from what to what. Only shown: nothing here changes the record.
class DocumentHistory final : public QDialog {
    Q_OBJECT
public:
    DocumentHistory(const QString& invNo, const QList<ChangeRecord::Entry>& entries, QWidget* parent);

    QTableView* HistoryGrid = nullptr;
    QPushButton* HistoryClose = nullptr; // "เลิก"

private:
    ChangeRecordModel* m_model = nullptr;
};
