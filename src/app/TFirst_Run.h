#pragma once

#include "common/AppContext.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// "เริ่มต้นใช้งาน": the first steps of a new data folder, each a button that opens its screen, with the
// next step named. "ข้ามไป" (or "เสร็จสิ้น" once every step was opened) keeps the page from showing again.
class TFirst_Run final : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString menuName; // the screen it opens, by its menu item
        QString caption;
    };
    // open: opens a screen by its menu item's name, as the menu does.
    TFirst_Run(AppContext& context, std::function<void(const QString& menuName)> open, QWidget* parent = nullptr);

    static const QList<Step>& steps();

    QList<QPushButton*> ButtonSteps;   // one a step, in order
    QLabel* LabelNext = nullptr;       // "ขั้นต่อไป: ..."
    QPushButton* ButtonSkip = nullptr; // "ข้ามไป"
    QPushButton* ButtonDone = nullptr; // "เสร็จสิ้น"

    void openStep(int index);
    void finish();

private:
    void showNext();

    AppContext& m_ctx;
    std::function<void(const QString&)> m_open;
    QList<bool> m_opened;
};
