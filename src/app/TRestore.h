#pragma once

#include "app/Restore.h"
#include "common/AppContext.h"

#include <QList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

// "กู้คืนฐานข้อมูลจากแฟ้มสำรอง": the data folder's exit backups with their day, size, check and figures;
// the chosen one is checked again and put back after two confirmations. The checks and the restore run
// on a worker thread, with the step shown, so the window keeps painting.
class TRestore final : public QWidget {
    Q_OBJECT
public:
    explicit TRestore(AppContext& context, QWidget* parent = nullptr);
    ~TRestore() override;

    bool isBusy() const { return m_thread != nullptr; }
    const QList<Restore::Candidate>& backups() const { return m_backups; }

    QTableWidget* GridBackups = nullptr; // one row a backup
    QLabel* LabelStep = nullptr;         // what the work is doing
    QProgressBar* ProgressRestore = nullptr;
    QPushButton* ButtonRestore = nullptr; // "กู้คืน"
    QPushButton* ButtonCheck = nullptr;   // "ตรวจแฟ้มสำรองใหม่"
    QPushButton* ButtonClose = nullptr;   // "เลิก"

signals:
    // The backups have been checked and listed.
    void listed();
    // A restore has ended and its message has been shown.
    void restoreFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void list();
    void showList(const QList<Restore::Candidate>& backups);
    void restoreChosen();
    void showStep(Restore::Step step);
    void setWorking(bool working);

    AppContext& m_ctx;
    QList<Restore::Candidate> m_backups;
    QThread* m_thread = nullptr;
    bool m_activated = false;
};
