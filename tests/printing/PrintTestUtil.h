#pragma once

#include "PdfText.h"
#include "printing/Report.h"
#include "printing/ReportPainter.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Writes a report to a PDF in the test's temporary folder. With KORVANE_PRINT_SHOTS set to a folder the
// PDF and a PNG of its first page are also left there, to look at.
inline QString writePdf(const QTemporaryDir& dir, const Report& report, const QString& name)
{
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QString error;
    if (!ReportPdf::write(report, path, &error)) {
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return {};
    }
    const QString shots = qEnvironmentVariable("KORVANE_PRINT_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QFile::remove(QDir(shots).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(path, QDir(shots).filePath(name + QStringLiteral(".pdf")));
        PdfText::toPng(path, QDir(shots).filePath(name + QStringLiteral(".png")), 1, 150);
    }
    return path;
}

// Millimetre positions compared to a tenth of a millimetre.
inline bool nearMm(double a, double b)
{
    return qAbs(a - b) < 0.05;
}
