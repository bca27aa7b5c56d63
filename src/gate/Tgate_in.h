#pragma once

#include "gate/GatePost.h"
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

    // "ค้างชำระ 4 เดือน": shown under the cover of a house past the months owed after which services may
    // be suspended, so the guard can tell the resident.
    static QString arrearsWords(int months);

private:
    void setResident(bool on);
    void setDetailsEditable(bool editable);
    void setCover(GatePost::Cover cover, int monthsOwed = 0);
    // The months the house owes when they reach the suspension setting, else 0 (also when the debtor
    // table could not be read: the guard is told, and the pass goes on).
    int suspendedMonths(const QString& houseNo);

    bool m_resident = false;

    QLabel* Shape1 = nullptr;        // cover indicator
    QLabel* m_coverText = nullptr;   // the cover state in words
    QLabel* m_arrearsText = nullptr; // the months owed past the suspension setting, in words
};
