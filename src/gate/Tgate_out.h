#pragma once

#include "common/AppContext.h"
#include "gate/GateStore.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The gate exit screen " ผ่านออก": the guard types the visitor card or the plate, the screen finds the
// open entry and shows who came in and when; "ผ่านออก" stamps the exit time, opens the exit barrier and
// confirms the pass with a message and a sound.
class Tgate_out final : public QWidget {
    Q_OBJECT
public:
    explicit Tgate_out(AppContext& ctx, QWidget* parent = nullptr);

    // The reference of the open row this pass will close.
    std::optional<qint64> reference() const { return m_ref; }

    void plateSearch();
    void cardSearch();
    void cardLookup();
    void passOut();
    void openBarrier();
    void closeBarrier();
    void soundTest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setReference(std::optional<qint64> ref);
    void fill(QLineEdit* field, const QString& text);
    void forgetResident();
    void clearFields();
    void showTimeIn(const QVariant& timeIn);
    void moveTo(QWidget* target);
    void tick();
    void barrier(bool open);

    AppContext& m_ctx;
    GateStore m_store;
    std::optional<qint64> m_ref;
    bool m_leavingCard = false;
    bool m_placed = false;
    QWidget* m_pendingFocus = nullptr;   // where the cursor goes once the card field has been left
    QHash<QLineEdit*, QString> m_filled; // what the last resident search put in the fields

    QLabel* m_clock = nullptr;
    QLabel* m_timeInCaption = nullptr;
    QLabel* m_timeIn = nullptr;   // the entry time of the open row
    QLineEdit* Edit7 = nullptr;   // card number
    QLineEdit* Edit1 = nullptr;   // plate
    QLineEdit* Edit5 = nullptr;   // name
    QLineEdit* Edit2 = nullptr;   // citizen ID
    QLineEdit* Edit3 = nullptr;   // house number
    QLineEdit* Edit4 = nullptr;   // purpose
    QLabel* m_refLabel = nullptr; // "Ref. = " and the reference
    QLabel* m_status = nullptr;   // the status line
    QPushButton* m_pass = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_sound = nullptr;
    QTimer* m_timer = nullptr;
};
