#pragma once

#include "common/AppSession.h"

#include <QDir>
#include <QString>

// The last action's result, reported by the screen that did it and shown by the main window's status
// bar. Without a listener (a screen alone in a test) a report goes nowhere.
namespace StatusReport {

inline QString savedText(const QString& what)
{
    return QStringLiteral("บันทึก %1 แล้ว").arg(what);
}

// A file as the office knows it: relative to the data folder when it lies inside it ("csv/pay.csv").
inline QString fileName(const QString& appPath, const QString& path)
{
    if (!appPath.isEmpty()) {
        const QString relative = QDir(appPath).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
            return relative;
    }
    return QDir::toNativeSeparators(path);
}

inline QString exportedText(const QString& appPath, const QString& path)
{
    return QStringLiteral("ส่งออก %1 แล้ว").arg(fileName(appPath, path));
}

// Any result in a few words.
inline void report(const AppSession& session, const QString& text)
{
    emit session.events->resultReported(text);
}

// "บันทึก <what> แล้ว": a record, a document or a line was saved.
inline void saved(const AppSession& session, const QString& what)
{
    report(session, savedText(what));
}

// An export wrote `path`: the status bar names it and the main window offers to open it or its folder.
inline void exported(const AppSession& session, const QString& path)
{
    emit session.events->fileExported(path);
}

} // namespace StatusReport
