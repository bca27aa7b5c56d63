#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"

#include <QWidget>

class QComboBox;
class QProgressBar;
class QPushButton;

// "สร้างตารางลูกหนี้ทั้งหมด": creates the debtor rows of a year for every house, or deletes a year.
class Tgen_pay_all final : public QWidget {
    Q_OBJECT
public:
    explicit Tgen_pay_all(AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr; // the year (Buddhist era), any text may be typed
    QPushButton* Button1 = nullptr; // "ดำเนินการสร้างตารางของปีที่กำหนด"
    QPushButton* Button3 = nullptr;       // "ลบตารางของปีที่กำหนด"
    QPushButton* Button2 = nullptr;       // "เลิก"
    QProgressBar* ProgressBar1 = nullptr; // progress of a run

    bool isRunning() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void generate();
    void deleteYear();
    void closeScreen();

    AppContext& m_ctx;
    Connection m_conn;
    bool m_running = false;
};
