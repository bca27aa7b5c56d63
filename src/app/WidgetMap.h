#pragma once

#include <QObject>
#include <QString>

class QTimer;

// Where every named control stands on the screen, written to a file several times a second while the
// program runs with KORVANE_WIDGET_MAP=<file>. scripts/make-help reads it to move the pointer onto a
// control before clicking it and to wait for a window by its title; without the variable nothing runs.
// The first line is "tick" and a count of writes; every other line is: kind (window, widget, action), name, caption, x,
// y, width, height, in screen pixels, tab-separated; only what is visible now is listed.
class WidgetMap final : public QObject {
    Q_OBJECT
public:
    explicit WidgetMap(const QString& file, QObject* parent = nullptr);

    // The map the environment asks for, owned by `parent`; nullptr when the variable is not set.
    static WidgetMap* fromEnvironment(QObject* parent);

    // The lines of the map as it stands now.
    static QString snapshot();

private:
    void write();

    QString m_file;
    quint64 m_ticks = 0;
    QTimer* m_timer = nullptr;
};
