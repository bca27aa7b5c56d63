#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Enter in each widget of the list moves the cursor to the next one; the last moves to `last` (the save
// button on data screens) when given. A box of choices in the list stands for every choice inside it.
// Buttons in the list, and `last`, are pressed by Enter themselves.
class EnterOrder final : public QObject {
    Q_OBJECT
public:
    EnterOrder(QObject* parent, const QList<QWidget*>& order, QWidget* last = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qsizetype slotOf(QObject* watched) const;

    QList<QPointer<QWidget>> m_order;
    QPointer<QWidget> m_last;
};

// Closes a screen: its child window when it sits in one, else the widget itself.
void closeScreen(QWidget* screen);

// Puts the cursor in a field or, for a box of choices, on its chosen (or first) choice.
void focusInto(QWidget* target);

// A picture file shown in a label, scaled to fit; a missing or unreadable file shows the placeholder.
void showPicture(class QLabel* label, const QString& file, const QString& placeholder);
