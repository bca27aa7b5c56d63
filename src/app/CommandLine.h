#pragma once

#include <QString>
#include <QStringList>

// The few options the program takes beside its usual start from a working folder: --help, --version
// and --workdir. Started without options it behaves as it always has.
namespace CommandLine {

struct Options {
    QString workingFolder; // where app_path.txt and the help files are
    bool exitNow = false;  // --help or --version answered
    QString output;        // what to print: the help or the version before exiting, or a warning on an unknown option
};

// The working folder when none is named: the current folder when it holds app_path.txt; otherwise,
// for a start from the desktop menu (which starts in the home folder), home + "/korvane" when that folder
// holds app_path.txt; otherwise the current folder, whose missing app_path.txt start-up then reports.
QString defaultWorkingFolder(const QString& currentFolder, const QString& homeFolder);

// Parses the arguments (argv[0] first); currentFolder and homeFolder as for defaultWorkingFolder.
Options parse(const QStringList& arguments, const QString& currentFolder, const QString& homeFolder);

} // namespace CommandLine
