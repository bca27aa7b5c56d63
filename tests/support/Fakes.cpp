/*
 * Stands in for dialogs and desktop services by recording each call and answering at once, so
 * tests run with no user. A dialog with a result writes its line to shown, then takes the oldest
 * answer from its queue; with the queue empty it fails the test and returns a refusal. The desktop
 * fake answers from its flags and from whether the file exists.
 */
#include "Fakes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

namespace {

// True while a wait cursor is set (never in a test without a GUI application).
bool waitCursorOn()
{
    // The cast gives null both with no application and with a plain QCoreApplication, so the
    // cursor is asked for only where a GUI exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor();
}

} // namespace

void FakeDialogs::info(const QString& text)
{
    shown << QStringLiteral("info: ") + text;
    if (waitCursorOn())
        shownUnderWaitCursor << shown.last();
}

void FakeDialogs::error(const QString& text)
{
    shown << QStringLiteral("error: ") + text;
    if (waitCursorOn())
        shownUnderWaitCursor << shown.last();
}

bool FakeDialogs::confirm(const QString& text)
{
    shown << QStringLiteral("confirm: ") + text;
    if (m_confirms.isEmpty()) {
        // qFail marks the test as failed but does not leave this function, so a refusal is
        // returned and the calling code can run on.
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return m_confirms.takeFirst();
}

std::optional<QString> FakeDialogs::input(const QString& title, const QString& prompt, const QString& preset)
{
    shown << QStringLiteral("input: ") + title + QStringLiteral(" | ") + prompt + QStringLiteral(" | ") + preset;
    if (m_inputs.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    // The queued entry may itself be nullopt, which is how a test scripts a cancelled box.
    return m_inputs.takeFirst();
}

// The queue comes by reference, so the answer taken is gone from the caller's m_saves or m_opens
// and the next box gets the next one.
std::optional<QString> FakeDialogs::fileBox(QList<std::optional<QString>>& answers, const QString& kind,
                                            const QString& title, const QString& place)
{
    shown << kind + QStringLiteral(": ") + title + QStringLiteral(" | ") + place;
    if (answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected ") + kind + QStringLiteral(" box: ") + title), __FILE__,
                     __LINE__);
        return std::nullopt;
    }
    return answers.takeFirst();
}

std::optional<QString> FakeDialogs::saveFileName(const QString& title, const QString& suggested, const QString&)
{
    return fileBox(m_saves, QStringLiteral("save"), title, suggested);
}

std::optional<QString> FakeDialogs::openFileName(const QString& title, const QString& folder, const QString&)
{
    return fileBox(m_opens, QStringLiteral("open"), title, folder);
}

bool FakeDialogs::printSetup(QPrinter&, int pages)
{
    // Only the page count is recorded; the printer's settings are left untouched.
    shown << QStringLiteral("print: %1").arg(pages);
    if (m_prints.isEmpty()) {
        QTest::qFail("unexpected print box", __FILE__, __LINE__);
        return false;
    }
    return m_prints.takeFirst();
}

int FakeDialogs::choose(const QString& text, const QStringList& answers)
{
    shown << QStringLiteral("choose: ") + text + QStringLiteral(" | ") + answers.join(QStringLiteral(" | "));
    if (m_choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        // -1 is no valid index into answers, so it can't be mistaken for a choice.
        return -1;
    }
    return m_choices.takeFirst();
}

QStringList FakeDialogs::texts() const
{
    QStringList out;
    // Cuts after the first ": " only, so "error: Disk: full" gives "Disk: full".
    for (const QString& s : shown)
        out << s.mid(s.indexOf(QStringLiteral(": ")) + 2);
    return out;
}

bool FakeDesktop::openFile(const QString& path)
{
    // Recorded before the outcome is known, so failed attempts are listed too.
    opened << path;
    if (noVideoPlayer && path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
        return false;
    return QFileInfo::exists(path);
}

bool FakeDesktop::playSound(const QString& path)
{
    played << path;
    return QFileInfo::exists(path);
}

void FakeDesktop::preview(std::shared_ptr<const Report> report)
{
    // The shared pointer keeps the report alive for the test after the caller lets go of it.
    previews << report;
}

bool FakeDesktop::print(std::shared_ptr<const Report> report, QString* error)
{
    // A failed print is not added to prints, which so holds just the reports that were accepted.
    if (printerMissing) {
        if (error)
            *error = QStringLiteral("ไม่พบเครื่องพิมพ์");
        return false;
    }
    prints << report;
    return true;
}
