#pragma once

#include "registry/PartyReceiver.h"

class DocumentScreen;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct Party;

// The header of the document screen: the party (house or supplier) with its lookup and picker, the
// document's number, date, credit term, staff, reference and discount. A part of DocumentScreen, which
// derives from it so that the named controls stay the screen's own.
class DocumentHeaderForm : public PartyReceiver {
public:
    // Header.
    QLabel* LabelPartyCode = nullptr; // "บ้านเลขที่" / "รหัสผู้ขาย"
    QLineEdit* Edit2 = nullptr;       // party code: house number or supplier code (Enter looks it up)
    QPushButton* Button10 = nullptr;  // "เพิ่ม": the resident or supplier registry as picker
    QLabel* LabelPartyName = nullptr; // "ชื่อเจ้าบ้าน" / "ชื่อผู้ขาย"
    QLineEdit* Edit3 = nullptr;       // party name
    QLineEdit* Edit4 = nullptr;       // party address line 1
    QLineEdit* Edit13 = nullptr;      // phone
    QLineEdit* Edit14 = nullptr;      // fax
    QLabel* LabelLand = nullptr;      // "ขนาดพื้นที่"
    QLabel* Label57 = nullptr;        // land size of the house
    QLineEdit* DBEdit2 = nullptr;     // document number (the temporary number while adding)
    QLineEdit* DBEdit1 = nullptr;     // document date dd/mm/yyyy
    QComboBox* ComboBox1 = nullptr;   // credit term
    QLineEdit* DBEdit4 = nullptr;     // due date
    QComboBox* ComboBox3 = nullptr;   // staff name
    QLabel* LabelReference = nullptr; // "อ้างถึงใบสั่งซื้อ" / "อ้างถึง"
    QLineEdit* DBEdit3 = nullptr;     // reference (ref_order)
    QLabel* LabelDiscount = nullptr;  // "ส่วนลดรวม (บาท)"
    QLineEdit* DBEdit6 = nullptr;     // header discount in baht (flat kinds)

    void takeResident(const Party& party) override;
    void takeSupplier(const Party& party) override;

protected:
    DocumentHeaderForm() = default;
    ~DocumentHeaderForm() override = default;

    QWidget* buildHeader(QWidget* parent);
    void showParty(const Party& party);
    void setHeaderEditable(bool editable);
    void clearHeaderFields();
    // On a sales kind the house of a saved document that has lines stays: its months are posted on it.
    bool houseLocked();
    void takeParty(const Party& party);
    void recomputeDueDate();

private:
    DocumentScreen& owner();
    void partyEntered();
    void openPicker();
};
