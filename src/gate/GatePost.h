#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the two guard screens share: large type that reads from a distance, the coloured indicator,
// and the Enter key of each field.
namespace GatePost {

// A labelled entry field in large type.
QLineEdit* field(QWidget* parent, const QString& objectName, int maxLength = 0);
// A button in large type that Enter and Space press once it has the cursor.
QPushButton* button(QWidget* parent, const QString& objectName, const QString& caption);
// A caption in large type.
QLabel* caption(QWidget* parent, const QString& text, int pointSize = 15, bool bold = false);

// The round indicator: white for an outsider, green while a resident's common fee covers the vehicle,
// red once it has ended; the text beside it says the same in words.
enum class Cover { None, Covered, Ended };
void showCover(QLabel* indicator, QLabel* text, Cover cover);
// The cover text as wide as its longest words, so that its window keeps one width whatever it says.
void keepCoverWidth(QLabel* text);
Cover coverOf(const QLabel* indicator);

// The status line: large, in a colour by its meaning.
void showStatus(QLabel* status, const QString& text, const QColor& colour = QColor(0x1d, 0x4e, 0x89));

// Calls the widget's action when Enter (either key) is pressed in it.
class EnterKeys final : public QObject {
    Q_OBJECT
public:
    explicit EnterKeys(QObject* parent) : QObject(parent) {}
    void on(QWidget* widget, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, std::function<void()>> m_actions;
};

} // namespace GatePost
