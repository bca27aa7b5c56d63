/*
 * Turns the program's arguments into an Options value: either text to show before exiting, or the
 * working folder to start in. Parsing only fills in the result and neither prints nor quits, so
 * the caller acts on exitNow and output. The fallback folder is found by probing for the app path
 * file.
 */
#include "app/CommandLine.h"

#include "app/StartUp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace CommandLine {
namespace {
bool holdsAppPath(const QString& folder)
{
    // A folder that merely bears this name does not count, since isFile() is false for it.
    return QFileInfo(QDir(folder).filePath(StartUp::appPathFileName())).isFile();
}
} // namespace

QString defaultWorkingFolder(const QString& currentFolder, const QString& homeFolder)
{
    // The current folder wins when both hold the file.
    if (holdsAppPath(currentFolder))
        return currentFolder;
    const QString inHome = QDir(homeFolder).filePath(QStringLiteral("korvane"));
    // With an empty home, inHome would be a relative path, resolved against the current folder.
    if (!homeFolder.isEmpty() && holdsAppPath(inHome))
        return inHome;
    return currentFolder;
}

Options parse(const QStringList& arguments, const QString& currentFolder, const QString& homeFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korvane: the management office and guard post of a housing estate.\n"
                       "Reads app_path.txt in the working folder; its content names the data folder."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption workdir(
        QStringLiteral("workdir"),
        QStringLiteral("The working folder (default: the current folder, or ~/korvane when only that one "
                       "holds app_path.txt)."),
        QStringLiteral("folder"));
    parser.addOptions({help, version, workdir});
    // Qt's own options (-platform, -style, ...) are left to the application object.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    Options o;
    if (!parser.parse(arguments)) {
        // An option the program does not know is reported but does not stop the start: the program has
        // always started whatever its command line held.
        o.output = parser.errorText() + u'\n';
    }
    // Help is tested first, so "-h -v" shows help only, and its text replaces any parse error
    // stored above.
    if (parser.isSet(help)) {
        o.exitNow = true;
        o.output = parser.helpText();
        return o;
    }
    if (parser.isSet(version)) {
        o.exitNow = true;
        o.output = QStringLiteral("korvane %1\n").arg(QCoreApplication::applicationVersion());
        return o;
    }
    // An explicit --workdir is taken as typed, without checking that it holds the file.
    o.workingFolder = parser.isSet(workdir) ? parser.value(workdir) : defaultWorkingFolder(currentFolder, homeFolder);
    return o;
}

} // namespace CommandLine
