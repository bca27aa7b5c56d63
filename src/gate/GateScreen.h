#pragma once

#include "common/AppContext.h"
#include "gate/Barrier.h"
#include "gate/GatePost.h"
#include "gate/GateStore.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

// What the gate entry and exit screens share: the clock, the six fields with their Enter and Tab steps,
// the status line, the pass, barrier and sound-test buttons, and the window's own place in the main
// window. Each screen adds its own indicators and runs its own lookups and pass.
class GateScreen : public QWidget {
    Q_OBJECT
public:
    void openBarrier();
    void closeBarrier();
    void soundTest();

    // The lookup that leaving the card field with a number in it runs.
    virtual void cardLookup() = 0;

protected:
    // How one gate's screen differs in the shared parts.
    struct Post {
        Barrier::Gate gate;
        QString objectName;
        QString title;
        QString mark;       // the large "IN" / "OUT"
        QString markColour; // as a style sheet colour
        QString passName;   // the pass button's objectName
        QString passCaption;
        QString passColour;
        int nameLength = 0; // the most characters of the name field
        QString sound;      // the gate's sound file in the data folder
        QPoint place;       // where the window opens in the main window
    };

    // Builds the shared widgets; the screen adds its own rows above the fields (addRow) and its
    // indicators below the mark (side()), gives Edit7 and Edit1 their Enter steps (keys()), then calls
    // finish().
    GateScreen(AppContext& ctx, Post post, QWidget* parent);

    // A captioned row of the grid, below the rows so far.
    void addRow(QLabel* caption, QWidget* widget);
    QVBoxLayout* side() const { return m_side; }
    GatePost::EnterKeys* keys() const { return m_keys; }
    // Lays out the fields, the status line and the buttons, wires the shared keys and buttons and
    // starts the clock with the cursor on the plate.
    void finish();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Puts the cursor on `target`; inside the card field's focus-out, once that has finished.
    void moveTo(QWidget* target);
    // Shows a lookup's text in a field and remembers it, so that a later lookup can take it out.
    void fill(QLineEdit* field, const QString& text);
    // Fills in the resident that a plate lookup found, with the plate's card marker.
    void fillResident(const GateStore::Resident& resident);
    // Takes out what fill() put in, unless the guard has changed it since.
    void takeOutFilled();
    // Keeps what the fields show, but as the guard's own text.
    void keepFilled() { m_filled.clear(); }
    void clearFields();
    // A pass was written: the line under the status says so until the next pass, and the main window's
    // status bar as well. `in` for an entry; the vehicle by its plate, else by its card.
    void confirmPass(bool in, const QString& plate, const QString& card, const QDateTime& time);

    // Sends `command` to this gate's barrier; false with the message in *error.
    bool sendBarrier(Barrier::Command command, QString* error);
    QString soundFile() const;

    AppContext& m_ctx;
    GateStore m_store;

    QLineEdit* Edit7 = nullptr; // card number
    QLineEdit* Edit1 = nullptr; // plate
    QLineEdit* Edit5 = nullptr; // name
    QLineEdit* Edit2 = nullptr; // citizen ID
    QLineEdit* Edit3 = nullptr; // house number
    QLineEdit* Edit4 = nullptr; // purpose
    QLabel* m_status = nullptr; // the status line
    QLabel* m_passed = nullptr; // the last pass written, "บันทึกรถเข้า กข 1234 เวลา 08:15 แล้ว"
    QPushButton* m_pass = nullptr;
    QPushButton* m_close = nullptr;

private:
    void tick();
    void barrier(bool open);

    const Post m_post;
    bool m_leavingCard = false;
    bool m_placed = false;
    QWidget* m_pendingFocus = nullptr; // where the cursor goes once the card field has been left
    QHash<QLineEdit*, QString> m_filled;

    QGridLayout* m_grid = nullptr;
    int m_rows = 0; // the grid's rows so far
    QVBoxLayout* m_side = nullptr;
    GatePost::EnterKeys* m_keys = nullptr;
    QLabel* m_clock = nullptr; // the current time
    QPushButton* m_open = nullptr;
    QPushButton* m_sound = nullptr;
    QTimer* m_timer = nullptr;
};
