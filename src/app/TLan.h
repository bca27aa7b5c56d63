#pragma once

#include "common/AppContext.h"

#include <QWidget>

class QTextBrowser;
class QPushButton;

// " การตั้งค่าระบบ LAN": how several workstations share one data folder on the office network.
class TLan final : public QWidget {
    Q_OBJECT
public:
    explicit TLan(AppContext& context, QWidget* parent = nullptr);

    // The instructions, with the paths of the platform the program runs on and the data folder in use
    // (the default folder when none is in use yet).
    static QString helpText(const QString& dataFolder);

    QTextBrowser* Memo1 = nullptr;      // the instructions, read-only
    QPushButton* ButtonClose = nullptr; // "เลิก"
};
