#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "documents/NumberAllocation.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

// " กำหนดเลขใบสำคัญ": the eight document counters of que, and "ปรับปัจจุบัน" to set each one to the highest
// number its series has in its header table.
class Tcheck_head final : public QWidget {
    Q_OBJECT
public:
    explicit Tcheck_head(AppContext& ctx, QWidget* parent = nullptr);

    // The field of a kind 1..8 (objectName = the counter column, e.g. "que_inv_n").
    QLineEdit* counterField(int kind) const { return m_fields[size_t(kind)]; }

    QPushButton* Button1; // "ปรับปัจจุบัน"
    QPushButton* Button2; // "เลิก"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void showCounters();
    void rederive();

    AppContext& m_ctx;
    Connection m_conn;
    bool m_loaded = false;
    NumberAllocation::PerKind m_seriesKeys;
    std::array<QLineEdit*, 9> m_fields{};
};
