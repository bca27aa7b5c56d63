#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class Report;

// Message boxes. The application shows real boxes; tests answer from a script and record every text.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void info(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Yes/No box; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // One-line input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt, const QString& preset) = 0;
    // Save-file box: the path chosen, nullopt when cancelled. suggested is the folder and name offered,
    // filter the file types ("PDF (*.pdf)"). By default nothing is chosen.
    virtual std::optional<QString> saveFileName(const QString& title, const QString& suggested, const QString& filter)
    {
        Q_UNUSED(title);
        Q_UNUSED(suggested);
        Q_UNUSED(filter);
        return std::nullopt;
    }
    // Open-file box: the file chosen, nullopt when cancelled. By default nothing is chosen.
    virtual std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter)
    {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        return std::nullopt;
    }
    // Print box for a printer and a document of `pages` pages: true to print as set up there. By default
    // the printer is used as it is.
    virtual bool printSetup(QPrinter& printer, int pages)
    {
        Q_UNUSED(printer);
        Q_UNUSED(pages);
        return true;
    }
};

// What the program asks of the desktop: open files, play sounds, show and print reports.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a file with its default program; false when the file is missing or cannot be opened.
    virtual bool openFile(const QString& path) = 0;
    // Plays a WAV file without waiting; false when the file is missing or cannot be played.
    virtual bool playSound(const QString& path) = 0;
    // Shows a laid-out report in the preview window.
    virtual void preview(std::shared_ptr<const Report> report) = 0;
    // Prints a report at once on the default printer; false with a Thai message in *error on failure.
    virtual bool print(std::shared_ptr<const Report> report, QString* error) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// Maps a port digit "1".."8" to a serial device name.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    virtual QString deviceFor(const QString& portDigit) const = 0;
};
