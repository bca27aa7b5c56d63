#pragma once

#include "common/AppContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Scripted message boxes. Every text shown is recorded as "info: ...", "error: ...", "confirm: ..." or
// "input: ..."; confirm() and input() answer from queues. An unexpected question (queue empty) fails
// the running test.
class FakeDialogs final : public Dialogs {
public:
    void info(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& preset) override;
    // Recorded as "save: <title> | <suggested>" and "print: <pages>"; answered from their queues.
    std::optional<QString> saveFileName(const QString& title, const QString& suggested, const QString& filter) override;
    // Recorded as "open: <title> | <folder>"; answered from its queue.
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    bool printSetup(QPrinter& printer, int pages) override;
    // Recorded as "choose: <text> | <answer> | ..."; answered with an index from its queue.
    int choose(const QString& text, const QStringList& answers) override;

    void answerChoice(int index) { m_choices.append(index); }
    void answerSaveFile(const QString& path) { m_saves.append(path); }
    void cancelSaveFile() { m_saves.append(std::nullopt); }
    void answerOpenFile(const QString& path) { m_opens.append(path); }
    void cancelOpenFile() { m_opens.append(std::nullopt); }
    void answerPrint(bool print) { m_prints.append(print); }
    void answerYes() { m_confirms.append(true); }
    void answerNo() { m_confirms.append(false); }
    void answerInput(const QString& text) { m_inputs.append(text); }
    void cancelInput() { m_inputs.append(std::nullopt); }

    QStringList shown;                // every dialog, in order
    QStringList shownUnderWaitCursor; // the info and error boxes shown while a wait cursor was set
    QStringList texts() const;        // the texts alone, without the kind
    bool pendingAnswers() const
    {
        return !m_confirms.isEmpty() || !m_inputs.isEmpty() || !m_saves.isEmpty() || !m_opens.isEmpty() ||
               !m_prints.isEmpty() || !m_choices.isEmpty();
    }
    void clear() { shown.clear(); }

private:
    // A file box: recorded as "<kind>: <title> | <place>", answered from its queue.
    std::optional<QString> fileBox(QList<std::optional<QString>>& answers, const QString& kind, const QString& title,
                                   const QString& place);

    QList<bool> m_confirms;
    QList<std::optional<QString>> m_inputs;
    QList<std::optional<QString>> m_saves;
    QList<std::optional<QString>> m_opens;
    QList<bool> m_prints;
    QList<int> m_choices;
};

class FakeDesktop final : public Desktop {
public:
    bool openFile(const QString& path) override;
    bool playSound(const QString& path) override;
    void preview(std::shared_ptr<const Report> report) override;
    bool print(std::shared_ptr<const Report> report, QString* error) override;

    QStringList opened;
    QStringList played;
    QList<std::shared_ptr<const Report>> previews;
    QList<std::shared_ptr<const Report>> prints;
    bool printerMissing = false; // print() fails as with no printer
    bool noVideoPlayer = false;  // openFile() fails for a video, as on a desktop with no player
};

class FakeClock final : public Clock {
public:
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void set(const QDate& d) { m_now = QDateTime(d, QTime(10, 0)); }

private:
    QDateTime m_now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
};

class FakePorts final : public SerialPorts {
public:
    QString deviceFor(const QString& portDigit) const override { return devices.value(portDigit); }
    QHash<QString, QString> devices;
};

// A whole context of fakes, for one test.
struct TestContext {
    AppSession session;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeClock clock;
    FakePorts ports;
    AppContext ctx{session, dialogs, desktop, clock, ports};
};
