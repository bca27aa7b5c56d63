#include "app/AppSeams.h"

#include "printing/ReportOutput.h"

#include <QMdiArea>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSoundEffect>
#include <QUrl>

void AppDialogs::info(const QString& text)
{
    QMessageBox::information(m_parent, QStringLiteral("ข้อความ"), text);
}

void AppDialogs::error(const QString& text)
{
    QMessageBox::critical(m_parent, QStringLiteral("ผิดพลาด"), text);
}

bool AppDialogs::confirm(const QString& text)
{
    return QMessageBox::question(m_parent, QStringLiteral("ยืนยัน"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> AppDialogs::input(const QString& title, const QString& prompt, const QString& preset)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> AppDialogs::saveFileName(const QString& title, const QString& suggested, const QString& filter)
{
    QFileDialog dialog(m_parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool AppDialogs::printSetup(QPrinter& printer, int pages)
{
    QPrintDialog dialog(&printer, m_parent);
    dialog.setMinMax(1, pages);
    dialog.setWindowTitle(QStringLiteral("พิมพ์"));
    return dialog.exec() == QDialog::Accepted;
}

AppDesktop::~AppDesktop()
{
    qDeleteAll(m_sounds);
}

bool AppDesktop::openFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool AppDesktop::playSound(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.read(4) != "RIFF")
        return false;
    QSoundEffect*& effect = m_sounds[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    if (effect->status() == QSoundEffect::Error)
        return false;
    effect->play();
    return true;
}

void AppDesktop::preview(std::shared_ptr<const Report> report)
{
    ReportOutput::showPreview(m_area, std::move(report), m_dialogs);
}

bool AppDesktop::print(std::shared_ptr<const Report> report, QString* error)
{
    return ReportOutput::printNow(std::move(report), error);
}

AppSerialPorts::AppSerialPorts(const QString& workingFolder)
{
    QFile f(QDir(workingFolder).filePath(QStringLiteral("com_ports.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_overrides.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

QString AppSerialPorts::deviceFor(const QString& portDigit) const
{
    if (m_overrides.contains(portDigit))
        return m_overrides.value(portDigit);
    bool ok = false;
    const int n = portDigit.toInt(&ok);
    if (!ok || n < 1 || n > 8)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}
