#include "app/AppSeams.h"

#include "printing/ReportOutput.h"

#include <QMdiArea>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>
#else
#include <QSoundEffect>
#endif
#include <QStandardPaths>
#include <QStyle>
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

int AppDialogs::titleWidth(const QWidget* box)
{
    // The title bar's font is the window manager's, usually bolder and larger than the box's own, and the
    // bar holds the icon and the frame buttons beside the title.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return QFontMetrics(font).horizontalAdvance(box->windowTitle()) + 160;
}

std::unique_ptr<QMessageBox> AppDialogs::messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons) const
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, m_parent);
    // A short message would leave the box narrower than its title: a spanning spacer keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth(box.get()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void AppDialogs::info(const QString& text)
{
    messageBox(QMessageBox::Information, QStringLiteral("ข้อความ"), text, QMessageBox::Ok)->exec();
}

void AppDialogs::error(const QString& text)
{
    messageBox(QMessageBox::Critical, QStringLiteral("ผิดพลาด"), text, QMessageBox::Ok)->exec();
}

bool AppDialogs::confirm(const QString& text)
{
    const auto box =
        messageBox(QMessageBox::Question, QStringLiteral("ยืนยัน"), text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

std::optional<QString> AppDialogs::input(const QString& title, const QString& prompt, const QString& preset)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(preset);
    // Its layout sets the box's own minimum, so the field is what keeps the box as wide as its title.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(titleWidth(&dialog) - 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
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
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

int AppDialogs::choose(const QString& text, const QStringList& answers)
{
    const auto box = messageBox(QMessageBox::Question, QStringLiteral("ยืนยัน"), text, QMessageBox::NoButton);
    QList<QAbstractButton*> buttons;
    for (const QString& a : answers)
        buttons << box->addButton(a, QMessageBox::AcceptRole);
    // Escape and the close box choose the last answer, which is the one that does nothing.
    if (!buttons.isEmpty())
        box->setEscapeButton(buttons.last());
    box->exec();
    const auto at = buttons.indexOf(box->clickedButton());
    return at < 0 || at == buttons.size() - 1 ? -1 : static_cast<int>(at);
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
#ifndef Q_OS_WIN
    qDeleteAll(m_sounds);
#endif
}

namespace {

// A video goes to xdg-open, which starts even when no installed program plays the type and then shows
// nothing: ask xdg-mime for the type's program first. Without xdg-mime the desktop's answer stands.
bool desktopPlays(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!type.startsWith(QLatin1String("video/")) || xdgMime.isEmpty())
        return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

bool AppDesktop::openFile(const QString& path)
{
    if (!QFileInfo::exists(path) || !desktopPlays(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool AppDesktop::playSound(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !isPlayableWav(f))
        return false;
#ifdef Q_OS_WIN
    // The system plays the file by itself, without Qt Multimedia; a new sound stops the one before.
    f.close();
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return PlaySoundW(reinterpret_cast<const wchar_t*>(native.utf16()), nullptr,
                      SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
#else
    QSoundEffect*& effect = m_sounds[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    if (effect->status() == QSoundEffect::Error)
        return false;
    effect->play();
    return true;
#endif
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
