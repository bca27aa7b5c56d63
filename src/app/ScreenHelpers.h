#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

struct AppContext;
class QAbstractButton;
class QLineEdit;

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

// Shows a stored text in an entry field. A text longer than the field's entry limit (an older file)
// widens the limit so that it is shown and written back whole, never cut.
void showStoredText(QLineEdit* field, const QString& text);

// A box of choices that is disabled while the screen is read-only still shows its texts in full colour,
// so that the stored settings can be read.
void keepReadableWhenDisabled(QWidget* box);

// True when the logged-in level may use the menu item now; otherwise says so and returns false.
// Screens call it at each write, so a screen left open after Logout refuses.
bool allowedNow(AppContext& context, const QString& menuItem);

// Entry fields no wider than what they hold: a field with an entry limit is about that many characters
// wide (at most 40), so that a maximised screen keeps its fields readable instead of stretching a
// five-character code across the window.
void readableWidths(QWidget* screen);

// Every push and tool button of the screen gets a tip: the explanation the screen set (ScreenTips), else
// its caption; while disabled, the reason the screen set, else a general word. The tips follow the
// buttons' state, and buttons that appear later get theirs when the screen is laid out again.
void giveToolTips(QWidget* screen);

// The tip a button shows now.
QString buttonTip(const QAbstractButton* button);
