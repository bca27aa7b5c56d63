#pragma once

#include "gate/GateScreen.h"

#include <optional>

class QLabel;

// The gate exit screen " ผ่านออก": the guard types the visitor card or the plate, the screen finds the
// open entry and shows who came in and when; "ผ่านออก" stamps the exit time, opens the exit barrier and
// confirms the pass with a message and a sound.
class Tgate_out final : public GateScreen {
    Q_OBJECT
public:
    explicit Tgate_out(AppContext& ctx, QWidget* parent = nullptr);

    // The reference of the open row this pass will close.
    std::optional<qint64> reference() const { return m_ref; }

    void plateSearch();
    void cardSearch();
    void cardLookup() override;
    void passOut();

private:
    void setReference(std::optional<qint64> ref);
    // The open row of the card; false once a failed read has been told.
    bool openEntry(const QString& card, std::optional<GateStore::OpenEntry>* entry);
    // Shows the open row's visitor and takes its reference.
    void showEntry(const GateStore::OpenEntry& entry);
    void showTimeIn(const QVariant& timeIn);

    std::optional<qint64> m_ref;

    QLabel* m_timeInCaption = nullptr;
    QLabel* m_timeIn = nullptr;   // the entry time of the open row
    QLabel* m_refLabel = nullptr; // "Ref. = " and the reference
};
