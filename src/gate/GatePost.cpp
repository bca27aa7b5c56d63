#include "gate/GatePost.h"

#include "common/WidgetBuild.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace GatePost {

namespace {
QFont large(int pointSize, bool bold)
{
    QFont f;
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}
} // namespace

QLineEdit* field(QWidget* parent, const QString& objectName, int maxLength)
{
    QLineEdit* e = WidgetBuild::edit(parent, objectName, maxLength);
    e->setFont(large(16, true));
    // The name and purpose boxes hold a full Thai name in the large face; the short codes need less.
    e->setMinimumWidth(maxLength >= 50 ? 460 : 300);
    return e;
}

QPushButton* button(QWidget* parent, const QString& objectName, const QString& caption)
{
    QPushButton* b = WidgetBuild::button(parent, objectName, caption);
    b->setFont(large(15, true));
    b->setMinimumHeight(44);
    b->setAutoDefault(true);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text, int pointSize, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setFont(large(pointSize, bold));
    return l;
}

namespace {

QString coverWords(Cover cover)
{
    switch (cover) {
    case Cover::Covered:
        return QStringLiteral("ค่าส่วนกลาง ปกติ");
    case Cover::Ended:
        return QStringLiteral("ค่าส่วนกลาง สิ้นสุดแล้ว");
    case Cover::None:
        break;
    }
    return {};
}

} // namespace

void keepCoverWidth(QLabel* text)
{
    const QFontMetrics metrics(text->font());
    int widest = 0;
    for (Cover cover : {Cover::None, Cover::Covered, Cover::Ended})
        widest = std::max(widest, metrics.horizontalAdvance(coverWords(cover)));
    text->setMinimumWidth(widest + 2 * text->margin() + 8);
}

void showCover(QLabel* indicator, QLabel* text, Cover cover)
{
    QString colour = QStringLiteral("#ffffff");
    const QString words = coverWords(cover);
    QString textColour = QStringLiteral("#333333");
    if (cover == Cover::Covered) {
        colour = QStringLiteral("#1fae3b");
        textColour = QStringLiteral("#137a28");
    } else if (cover == Cover::Ended) {
        colour = QStringLiteral("#e0201b");
        textColour = QStringLiteral("#c0130f");
    }
    indicator->setProperty("cover", static_cast<int>(cover));
    indicator->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 3px solid #555555; border-radius: %2px; }")
            .arg(colour)
            .arg(indicator->width() / 2));
    if (text) {
        text->setText(words);
        text->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(textColour));
    }
}

Cover coverOf(const QLabel* indicator)
{
    return static_cast<Cover>(indicator->property("cover").toInt());
}

void showStatus(QLabel* status, const QString& text, const QColor& colour)
{
    status->setText(text);
    status->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
}

void EnterKeys::on(QWidget* widget, std::function<void()> action)
{
    m_actions.insert(widget, std::move(action));
    widget->installEventFilter(this);
}

bool EnterKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto it = m_actions.constFind(watched);
            if (it != m_actions.constEnd()) {
                const std::function<void()> action = it.value();
                action();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace GatePost
