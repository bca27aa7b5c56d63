#pragma once

#include "common/Seams.h"

#include <QHash>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <memory>

class QMdiArea;
class QSoundEffect;
class QWidget;

// The seams as the running program provides them.

class AppDialogs final : public Dialogs {
public:
    void setParent(QWidget* parent) { m_parent = parent; }
    void info(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& preset) override;
    std::optional<QString> saveFileName(const QString& title, const QString& suggested, const QString& filter) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    bool printSetup(QPrinter& printer, int pages) override;
    int choose(const QString& text, const QStringList& answers) override;

    // The message, error and question boxes, at least as wide as their title with its frame buttons.
    std::unique_ptr<QMessageBox> messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                            QMessageBox::StandardButtons buttons) const;
    static int titleWidth(const QWidget* box);

private:
    QPointer<QWidget> m_parent;
};

class AppDesktop final : public Desktop {
public:
    ~AppDesktop() override;
    void setMdiArea(QMdiArea* area) { m_area = area; }
    // The boxes the preview window asks through (its save and print).
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool openFile(const QString& path) override;
    bool playSound(const QString& path) override;
    void preview(std::shared_ptr<const Report> report) override;
    bool print(std::shared_ptr<const Report> report, QString* error) override;

private:
    QPointer<QMdiArea> m_area;
    Dialogs* m_dialogs = nullptr;
#ifndef Q_OS_WIN
    QHash<QString, QSoundEffect*> m_sounds; // loaded once per file, reused for every pass
#endif
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Port digits map to COM1..COM8 on Windows and /dev/ttyS0..7 elsewhere; a line "3=/dev/ttyUSB0" in
// com_ports.txt beside app_path.txt overrides one port.
class AppSerialPorts final : public SerialPorts {
public:
    explicit AppSerialPorts(const QString& workingFolder);
    QString deviceFor(const QString& portDigit) const override;

private:
    QHash<QString, QString> m_overrides;
};
