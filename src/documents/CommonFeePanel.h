#pragma once

#include <QString>

#include <array>

class DocumentScreen;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The common fee's part of the fee-collection screen: the months of the line panel, their posting on
// "ตกลง", and the vehicle panel that then asks whether the house's vehicles are covered to the last
// month paid. A part of DocumentScreen, which derives from it so that the named controls stay its own.
class CommonFeePanel {
public:
    // Vehicle cover panel (fee collection, CHECK_PUBLIC "1").
    QWidget* VehiclePanel = nullptr;
    QLabel* VehicleCount = nullptr;       // number of the house's vehicles
    QPushButton* ButtonCover = nullptr;   // "ปรับ"
    QPushButton* ButtonNoCover = nullptr; // "ไม่ปรับ"

    // The common fee's months in the line panel.
    QWidget* MonthPanel = nullptr;           // the common fee's months, year and period
    std::array<QCheckBox*, 12> MonthBoxes{}; // "มค" .. "ธค"
    QLineEdit* edit_year = nullptr;          // Buddhist year of the months
    QLineEdit* DateBegin = nullptr;          // "วันที่เริ่มต้น" of the edited line
    QLineEdit* DateEnd = nullptr;            // "วันที่สิ้นสุด"

protected:
    CommonFeePanel() = default;
    ~CommonFeePanel() = default;

    QWidget* buildVehiclePanel(QWidget* parent);
    QWidget* buildMonthPanel(QWidget* parent);
    void clearMonths();
    // Posts the months ticked as common-fee lines of the document shown.
    void confirmCommonFee();

    QString m_pendingCoverHouse; // the house and date_end the vehicle panel's "ปรับ" covers to

private:
    DocumentScreen& owner();
    void coverVehicles(bool adjust);

    QString m_pendingCoverEnd;
};
