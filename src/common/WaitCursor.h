#pragma once

#include "common/Seams.h"

#include <QGuiApplication>

// The wait cursor for the length of a piece of work. end() gives the normal cursor back early, before a
// message box is shown; the destructor does it otherwise.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { end(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void end()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

// Message boxes that end a wait cursor before any box shows, for work (an export) that tells its own
// outcome: the user never reads a message under the wait cursor.
class WaitCursorDialogs final : public Dialogs {
public:
    WaitCursorDialogs(Dialogs& dialogs, WaitCursor& wait) : m_dialogs(dialogs), m_wait(wait) {}
    void info(const QString& text) override
    {
        m_wait.end();
        m_dialogs.info(text);
    }
    void error(const QString& text) override
    {
        m_wait.end();
        m_dialogs.error(text);
    }
    bool confirm(const QString& text) override
    {
        m_wait.end();
        return m_dialogs.confirm(text);
    }
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& preset) override
    {
        m_wait.end();
        return m_dialogs.input(title, prompt, preset);
    }
    std::optional<QString> saveFileName(const QString& title, const QString& suggested, const QString& filter) override
    {
        m_wait.end();
        return m_dialogs.saveFileName(title, suggested, filter);
    }
    bool printSetup(QPrinter& printer, int pages) override
    {
        m_wait.end();
        return m_dialogs.printSetup(printer, pages);
    }

private:
    Dialogs& m_dialogs;
    WaitCursor& m_wait;
};
