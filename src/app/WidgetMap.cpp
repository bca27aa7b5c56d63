#include "app/WidgetMap.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

QString clean(QString text)
{
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

QString line(const QString& kind, const QString& name, const QString& caption, const QRect& rect)
{
    return kind + QLatin1Char('\t') + name + QLatin1Char('\t') + clean(caption) + QLatin1Char('\t') +
           QString::number(rect.x()) + QLatin1Char('\t') + QString::number(rect.y()) + QLatin1Char('\t') +
           QString::number(rect.width()) + QLatin1Char('\t') + QString::number(rect.height()) + QLatin1Char('\n');
}

QString captionOf(const QWidget* widget)
{
    const QVariant text = widget->property("text");
    if (text.canConvert<QString>() && !text.toString().isEmpty())
        return text.toString();
    const QVariant title = widget->property("title");
    return title.canConvert<QString>() ? title.toString() : QString();
}

// The items of a menu bar or an open menu, each where it is drawn.
void addActions(QString& out, const QWidget* owner, const QList<QAction*>& actions,
                const std::function<QRect(QAction*)>& geometry)
{
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator() || action->objectName().isEmpty())
            continue;
        const QRect local = geometry(action);
        if (local.isEmpty())
            continue;
        out += line(QStringLiteral("action"), action->objectName(), action->text(),
                    QRect(owner->mapToGlobal(local.topLeft()), local.size()));
    }
}

} // namespace

WidgetMap::WidgetMap(const QString& file, QObject* parent) : QObject(parent), m_file(file), m_timer(new QTimer(this))
{
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &WidgetMap::write);
    m_timer->start();
}

WidgetMap* WidgetMap::fromEnvironment(QObject* parent)
{
    const QString file = qEnvironmentVariable("KORVANE_WIDGET_MAP");
    return file.isEmpty() ? nullptr : new WidgetMap(file, parent);
}

QString WidgetMap::snapshot()
{
    QString out;
    const QList<QWidget*> all = QApplication::allWidgets();
    for (QWidget* widget : all) {
        if (!widget->isVisible())
            continue;
        const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget))
            out += line(QStringLiteral("window"), widget->objectName(), widget->windowTitle(), rect);
        // A button of a message box has no name of its own: it is found by its caption.
        const bool named = !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
        if (named || qobject_cast<QAbstractButton*>(widget))
            out += line(QStringLiteral("widget"), named ? widget->objectName() : QString(), captionOf(widget), rect);
        if (auto* bar = qobject_cast<QMenuBar*>(widget))
            addActions(out, bar, bar->actions(), [bar](QAction* a) { return bar->actionGeometry(a); });
        else if (auto* menu = qobject_cast<QMenu*>(widget))
            addActions(out, menu, menu->actions(), [menu](QAction* a) { return menu->actionGeometry(a); });
    }
    return out;
}

void WidgetMap::write()
{
    // The count of writes tells the reader that the program has handled the input sent before it.
    ++m_ticks;
    const QString now = QStringLiteral("tick\t%1\n").arg(m_ticks) + snapshot();
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(now.toUtf8());
        file.commit();
    }
}
