#pragma once

#include "common/AppContext.h"
#include "gate/GateStore.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The gate entry screen " ผ่านเข้า": the guard types a card number or a plate, the screen tells a
// resident from an outsider, warns when the resident's common fee has ended, refuses a card that is
// inside, and on "ผ่านเข้า" writes the entry, prints a visitor's slip, opens the barrier and plays the
// entry sound.
class Tgate_in final : public QWidget {
    Q_OBJECT
public:
    explicit Tgate_in(AppContext& ctx, QWidget* parent = nullptr);

    bool residentFlag() const { return m_resident; }

    // The steps behind the keys and buttons.
    void plateLookup();
    void cardLookup();
    void passIn();
    void openBarrier();
    void closeBarrier();
    void soundTest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setResident(bool on);
    void fill(QLineEdit* field, const QString& text);
    void clearFields();
    void setDetailsEditable(bool editable);
    void moveTo(QWidget* target);
    void tick();
    void barrier(bool open);

    AppContext& m_ctx;
    GateStore m_store;
    bool m_resident = false;
    bool m_leavingCard = false;
    bool m_placed = false;
    QWidget* m_pendingFocus = nullptr; // where the cursor goes once the card field has been left
    // What the last resident lookup put in the fields, so that an outsider lookup can take it out.
    QHash<QLineEdit*, QString> m_filled;

    QLabel* m_clock = nullptr;     // the current time
    QLineEdit* Edit7 = nullptr;    // card number
    QLineEdit* Edit1 = nullptr;    // plate
    QLineEdit* Edit5 = nullptr;    // name
    QLineEdit* Edit2 = nullptr;    // citizen ID
    QLineEdit* Edit3 = nullptr;    // house number
    QLineEdit* Edit4 = nullptr;    // purpose
    QLabel* Shape1 = nullptr;      // cover indicator
    QLabel* m_coverText = nullptr; // the cover state in words
    QLabel* m_status = nullptr;    // the status line
    QPushButton* m_pass = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_sound = nullptr;
    QTimer* m_timer = nullptr;
};
