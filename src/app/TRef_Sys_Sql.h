#pragma once

#include "app/SettingsStore.h"
#include "common/AppContext.h"
#include "common/ThaiQr.h"
#include "data/Connection.h"

#include <QHash>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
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

    QPushButton* ButtonEdit = nullptr;    // "แ&ก้ไข"
    QPushButton* ButtonRefresh = nullptr; // "Refresh"
    QPushButton* ButtonCancel = nullptr;  // "&ยกเลิก"
    QPushButton* ButtonSave = nullptr;    // "บัน&ทึก"
    QPushButton* ButtonClose = nullptr;   // "เ&ลิก"

    // The office's Thai QR payment target, kept in the data folder's "thai_qr.ini"; changed by level 1 only.
    QGroupBox* ThaiQrKind;        // choices ThaiQrKind_0 PromptPay, ThaiQrKind_1 bill payment
    QLineEdit* ThaiQrId;          // PromptPay number or id, or the biller's tax id; empty: no QR printed
    QLineEdit* ThaiQrSuffix;      // the biller id's two-digit suffix
    QPushButton* ArrearsSettings; // opens the late-charge and reminder settings

protected:
    // Closing in the middle of an add or edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The parts of the screen, built by the constructor in this order (which Tab follows).
    QLineEdit* makeField(const QString& column, int limit);
    SettingsOptionGroup* makeGroup(const QString& column, const QString& title, const QStringList& options);
    QHBoxLayout* buildToolbar();
    QGroupBox* buildPrefixes();
    QGroupBox* buildOffsets();
    QGroupBox* buildPorts();
    QVBoxLayout* buildDocumentOptions(QGroupBox* prefixes);
    QVBoxLayout* buildLayoutOptions(QGroupBox* offsets);
    QVBoxLayout* buildGateOptions(QGroupBox* ports);
    void buildKeptOptions();
    QGroupBox* buildThaiQr();
    QPushButton* buildArrearsButton();

    void activate();
    bool reload();
    void edit();
    void save();
    void cancel();
    void setMode(const QString& mode);
    bool allowed();
    ThaiQr::Target typedQrTarget() const;
    void showQrTarget(const ThaiQr::Target& target);
    void warnUnusableHouseNumbers();

    AppContext& m_ctx;
    Connection m_conn;
    SettingsStore m_store;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, SettingsOptionGroup*> m_groups;
    QStringList m_prefixesAtStart; // the four prefixes as they were when the screen was activated
    QString m_ofNo;                // of_no of the row
    ThaiQr::Target m_qrStored;     // the QR target as last read from its file
    QButtonGroup* m_qrKinds = nullptr;
    QString m_mode = QStringLiteral("normal");
    bool m_activated = false;
};
