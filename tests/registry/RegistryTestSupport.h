#pragma once

#include "Fakes.h"
#include "PdfText.h"
#include "TestData.h"
#include "printing/Report.h"
#include "printing/ReportPainter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// A data folder with its database and a session of a level-1 user on it.
struct RegistryFixture {
    TestDataFolder folder;
    TestContext t;

    RegistryFixture()
    {
        folder.fillSession(t.session);
        t.session.UserLevel = 1;
    }
    AppContext& ctx() { return t.ctx; }
    QStringList shown() const { return t.dialogs.shown; }
};

// The first row of sql, its columns joined with '|' and a real number written the way the file's SQL
// writes one (0.0, 52.5): one expectation for a stored row on either engine, types included (a real
// that became an integer or a text shows).
inline QString rowText(TestDataFolder& folder, const QString& sql)
{
    QSqlQuery q(folder.db());
    if (!q.exec(sql) || !q.next()) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            out << (d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(d, 'f', 1)
                                                                     : QString::number(d, 'g', 15));
        } else {
            out << v.toString();
        }
    }
    return out.join(QLatin1Char('|'));
}

template <typename T> T* child(QWidget* parent, const QString& name)
{
    T* w = parent->findChild<T*>(name);
    if (!w)
        qWarning("no widget %s", qPrintable(name));
    return w;
}

inline QPushButton* button(QWidget* screen, const QString& name)
{
    return child<QPushButton>(screen, name);
}
inline QLineEdit* line(QWidget* screen, const QString& name)
{
    return child<QLineEdit>(screen, name);
}

// Shows the screen as the active window so that focus moves as it does for a user.
inline bool showActive(QWidget* screen)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    return QTest::qWaitForWindowActive(screen);
}

// Types into a field as the user does: the field takes the focus and its text is replaced, cut at the
// field's limit as typing would cut it (QTest::keyClicks cannot type Thai).
inline void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    e->insert(text);
}

inline void pressEnter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A real PNG file (40 x 20, blue) for the picture boxes; the path, or empty when it could not be written.
inline QString writePng(const QString& path)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    return image.save(path, "PNG") ? path : QString();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The format a file's contents are in ("jpeg", "bmp", ...), whatever its name says.
inline QByteArray contentFormat(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// Lets deferred focus moves run.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The report the screen last sent to preview, written as a PDF in the folder; empty when there is none.
inline QString previewPdf(const FakeDesktop& desktop, const QTemporaryDir& dir, const QString& name)
{
    if (desktop.previews.isEmpty() || !desktop.previews.last())
        return {};
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QString error;
    if (!ReportPdf::write(*desktop.previews.last(), path, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return path;
}
