#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main menu as data: menus in order, each with its items (control name and caption).
struct MainMenuItem {
    QString name;
    QString caption;
};

struct MainMenuDef {
    QString name;
    QString caption;
    QList<MainMenuItem> items;
};

const QList<MainMenuDef>& mainMenuDefinition();

// Enabled in the logged-out state; the names in loggedOutDisabled() are disabled; the rest keep their state.
QStringList loggedOutEnabled();
QStringList loggedOutDisabled();
