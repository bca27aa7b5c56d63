#pragma once

#include "common/AppContext.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// " บันทึกการทำงานของโปรแกรม": the program's log file, read-only, newest lines at the end, for the
// office or a technician to read when something went wrong.
class TLog final : public QWidget {
    Q_OBJECT
public:
    // logFile: the file being written, empty when the program writes none.
    TLog(AppContext& context, const QString& logFile, QWidget* parent = nullptr);

    QLabel* LabelFile = nullptr;         // where the file is
    QPlainTextEdit* Memo1 = nullptr;     // the lines, read-only
    QPushButton* ButtonReload = nullptr; // "โหลดใหม่"
    QPushButton* ButtonClose = nullptr;  // "เลิก"

private:
    void reload();

    QString m_file;
};
