#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// Files under the data folder: AppPath + a name written with '/' that becomes the platform's separator.
inline QString dataFile(const QString& appPath, const QString& relative)
{
    return appPath + QDir::toNativeSeparators(relative);
}

// The name of the database file inside a data folder.
inline QString databaseFileName()
{
    return QStringLiteral("dat_korvane20.abs");
}

// The folder offered as the default data folder on this platform, ending with its separator.
inline QString defaultDataFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\korvane20\\");
#else
    return QDir::homePath() + QStringLiteral("/korvane20/");
#endif
}

// Who owns the user's settings (QSettings). The Windows registry keeps nothing for a program without an
// organisation name, where Linux files them under "Unknown Organization"; so on Windows one is given.
inline void setSettingsOwner()
{
#ifdef Q_OS_WIN
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
#endif
}
