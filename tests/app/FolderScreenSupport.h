#pragma once

#include "app/MenuState.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QString>
#include <QTest>

// What the tests of the data-folder screen share: a menu that remembers what was switched, a file's
// bytes, a click.
class FakeMenu final : public MenuState {
public:
    void setItemEnabled(const QString& name, bool enabled) override { state[name] = enabled; }
    bool isItemEnabled(const QString& name) const override { return state.value(name); }
    void applyLoggedOut() override {}
    QHash<QString, bool> state;
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void click(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}
