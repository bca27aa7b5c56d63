#pragma once

#include "gate/GateScreen.h"

class QLabel;

// The gate entry screen " ผ่านเข้า": the guard types a card number or a plate, the screen tells a
// resident from an outsider, warns when the resident's common fee has ended, refuses a card that is
// inside, and on "ผ่านเข้า" writes the entry, prints a visitor's slip, opens the barrier and plays the
// entry sound.
class Tgate_in final : public GateScreen {
    Q_OBJECT
public:
    explicit Tgate_in(AppContext& ctx, QWidget* parent = nullptr);

    bool residentFlag() const { return m_resident; }

    // The steps behind the keys and buttons.
    void plateLookup();
    void cardLookup() override;
    void passIn();

private:
    void setResident(bool on);
    void setDetailsEditable(bool editable);

    bool m_resident = false;

    QLabel* Shape1 = nullptr;      // cover indicator
    QLabel* m_coverText = nullptr; // the cover state in words
};
