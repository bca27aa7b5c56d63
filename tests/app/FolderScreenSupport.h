#pragma once

#include "app/AppScreens.h"
#include "app/MenuState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QString>
#include <QStringList>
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

// Every item of the real screen table, sorted: the rows of the tests that open each screen.
inline QStringList screenNames()
{
    struct NoMenu final : MenuState {
        void setItemEnabled(const QString&, bool) override {}
        bool isItemEnabled(const QString&) const override { return true; }
        void applyLoggedOut() override {}
    } menu;
    QStringList names = allScreens(menu, QDir::tempPath()).keys();
    names.sort();
    return names;
}
