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
#include <QtEndian>

namespace {

// True when the file is a WAV that QSoundEffect can play: RIFF/WAVE, a PCM or float format chunk and a
// data chunk with samples in it. QSoundEffect loads asynchronously, so without this check a broken file
// would be reported as played.
bool isPlayableWav(QFile& f)
{
    const qint64 size = f.size();
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool format = false;
    qint64 pos = 12;
    while (pos + 8 <= size && f.seek(pos)) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() != 8)
            return false;
        const quint32 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = f.read(16);
            if (length < 16 || fmt.size() != 16)
                return false;
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            const quint16 channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            format = (tag == 1 || tag == 3 || tag == 0xFFFE) && channels >= 1 && channels <= 8 && rate > 0 &&
                     (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!format)
                return false;
        } else if (chunk.startsWith("data")) {
            return format && length > 0 && pos + 8 + length <= size;
        }
        pos += 8 + qint64(length) + (length & 1);
    }
    return false;
}

} // namespace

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
    // Qt's own dialog, whose labels the program's Thai translation covers.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> AppDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(m_parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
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
    if (!f.open(QIODevice::ReadOnly) || !isPlayableWav(f))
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
