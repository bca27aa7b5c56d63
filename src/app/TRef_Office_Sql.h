#pragma once

#include "app/OfficeStore.h"
#include "common/AppContext.h"
#include "data/Connection.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// สำนักงานหมู่บ้าน: the office's name, address, tax number and branch in the settings row.
class TRef_Office_Sql final : public QWidget {
    Q_OBJECT
public:
    explicit TRef_Office_Sql(AppContext& context, QWidget* parent = nullptr);

    QString mode() const { return m_mode; } // "normal" or "edit"
    // The entry field of a column (of_name, of_taxid, of_no, ...); its objectName is the column name.
    QLineEdit* field(const QString& column) const { return m_fields.value(column); }

    QPushButton* ButtonEdit = nullptr;    // "แ&ก้ไข"
    QPushButton* ButtonRefresh = nullptr; // "Refresh"
    QPushButton* ButtonCancel = nullptr;  // "&ยกเลิก"
    QPushButton* ButtonSave = nullptr;    // "&บันทึก"
    QPushButton* ButtonClose = nullptr;   // "เลิก"
    QLabel* ImageLogo = nullptr;          // AppPath + "logo.bmp"
    QPushButton* ButtonLogo = nullptr;    // chooses a picture file for the logo
    QLabel* LabelLogoHint = nullptr;      // where to put the logo file
    QLabel* ImageHelp = nullptr;          // AppPath + "pict_help.jpg"

protected:
    // Closing in the middle of an add or edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void refresh();
    void refreshAsked(); // the Refresh button
    void edit();
    void save();
    void cancel();
    void setMode(const QString& mode);
    void chooseLogo();
    bool allowed();

    AppContext& m_ctx;
    Connection m_conn;
    OfficeStore m_store;
    QHash<QString, QLineEdit*> m_fields;
    QString m_rowOfNo; // of_no of the row as last read
    QString m_oldOfNo; // of_no when editing began
    QString m_mode = QStringLiteral("normal");
    bool m_activated = false;
};
