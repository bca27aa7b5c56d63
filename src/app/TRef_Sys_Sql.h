#pragma once

#include "app/SettingsStore.h"
#include "common/AppContext.h"
#include "data/Connection.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsOptionGroup;

// การตั้งค่าระบบ: the switches of the settings row that shape documents, printing and the guard post.
// Changes reach the program at its next start.
class TRef_Sys_Sql final : public QWidget {
    Q_OBJECT
public:
    explicit TRef_Sys_Sql(AppContext& context, QWidget* parent = nullptr);

    QString mode() const { return m_mode; } // "normal" or "edit"
    // The entry field of a text column (prefix1..4, prn_top, prn_left, com_gate_in_1, com_gate_out_1).
    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    // The box of choices of a switch column; its choices are named column + "_" + stored index.
    QGroupBox* group(const QString& column) const;

    QPushButton* ButtonEdit;    // "แ&ก้ไข"
    QPushButton* ButtonRefresh; // "Refresh"
    QPushButton* ButtonCancel;  // "&ยกเลิก"
    QPushButton* ButtonSave;    // "บัน&ทึก"
    QPushButton* ButtonClose;   // "เ&ลิก"

protected:
    // Closing in the middle of an add or edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    bool reload();
    void edit();
    void save();
    void cancel();
    void setMode(const QString& mode);
    bool allowed();

    AppContext& m_ctx;
    Connection m_conn;
    SettingsStore m_store;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, SettingsOptionGroup*> m_groups;
    QStringList m_prefixesAtStart; // the four prefixes as they were when the screen was activated
    QString m_ofNo;                // of_no of the row
    QString m_mode = QStringLiteral("normal");
    bool m_activated = false;
};
