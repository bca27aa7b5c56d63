#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "receivables/Arrears.h"
#include "receivables/NoDebt.h"
#include "receivables/Reminders.h"

#include <QHash>

#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// "ลูกหนี้ค้างชำระ": every house that owes, across every year of the debtor table, grouped by the
// months it owes, with its late charge; the CSV export and report of it, and the certificate of no debt.
class Tarrears final : public QWidget {
    Q_OBJECT
public:
    explicit Tarrears(AppContext& ctx, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(900, 560)); }

    QLabel* LabelDate;         // "ณ วันที่ ..." and the late-charge settings in force
    QPushButton* Button1;      // "ประมวลผล"
    QTableWidget* Grid;        // group captions, houses and totals
    QPushButton* ButtonCsv;    // "Export to CSV": csv/arrears.csv
    QPushButton* ButtonReport; // "รายงาน"
    QComboBox* LevelBox;       // the letters' level: "ตามลำดับ" (one after the last sent), 1, 2, final
    QPushButton* ButtonRemind; // "พิมพ์หนังสือแจ้งเตือน": a letter for each house chosen in the grid
    QComboBox* HouseBox;     // the house of the certificate: every house of the register
    QPushButton* ButtonCert; // "หนังสือรับรองการปลอดหนี้"
    QPushButton* ButtonCopy; // "พิมพ์สำเนา": the house's latest certificate again, marked as a copy
    QPushButton* Button2;    // "เลิก"

    const std::optional<Arrears::Ladder>& ladder() const { return m_ladder; }

private:
    void runQuery();
    void exportCsv();
    void printReport();
    void issueCertificate();
    void reprintCertificate();
    void printReminders();
    void showCertificate(const NoDebt::Certificate& c, bool copy);

    AppContext& m_ctx;
    Connection m_conn;
    std::optional<Arrears::Ladder> m_ladder;
    QHash<QString, Reminders::Sent> m_sent; // the last letter of each house, as the ladder shows it
};

// The late-charge settings (level 1): the estate kind, the yearly rates, by day or by month, and the
// texts of the three reminder letters. Opened from the system settings screen.
class TArrearsSettings final : public QDialog {
    Q_OBJECT
public:
    explicit TArrearsSettings(AppContext& ctx, QWidget* parent = nullptr);

    QRadioButton* KindHousing; // "หมู่บ้านจัดสรร"
    QRadioButton* KindCondo;   // "อาคารชุด"
    QDoubleSpinBox* Rate;      // percent a year
    QDoubleSpinBox* RateAfter; // percent a year once owed more than six months
    QRadioButton* BasisDay;    // "คิดรายวัน"
    QRadioButton* BasisMonth;  // "คิดรายเดือน (เต็มเดือน)"
    std::array<QPlainTextEdit*, Arrears::kReminderLevels> ReminderText;
    QSpinBox* SuspendAfter;    // months owed from which services may be suspended; 0: 3 or 6 by the kind
    QPushButton* ButtonSave;   // "บันทึก"
    QPushButton* ButtonCancel; // "ยกเลิก"

    Arrears::Settings typed() const;
    // Checks, asks nothing, writes the file; shows the refusal or the failure and stays open then.
    void saveSettings();

private:
    AppContext& m_ctx;
};
