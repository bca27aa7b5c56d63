#pragma once

#include "printing/Report.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

// Paints laid-out pages. The same code draws the preview, the paper and the PDF: millimetres are turned
// into the device's pixels at its resolution, texts are drawn in the mapped TLWG fonts, bars and rules as
// filled rectangles.
namespace ReportPainter {

// Paints one page with the painter's device at dpi pixels per inch; shiftMm moves the whole page (the
// printer's unprintable corner, a preview's border).
void paintPage(QPainter& painter, const ReportPage& page, double dpi, QPointF shiftMm = {});

// Paints every page on a paged device (printer, PDF writer) whose page layout is already set to the
// report's sheet; shiftMm as above. False when the device refuses a new page.
bool paintAll(QPainter& painter, QPagedPaintDevice& device, const Report& report, double dpi, QPointF shiftMm = {});

// The lines a text breaks into at a width, as word wrapping paints it (Thai breaks at word boundaries).
QStringList wrapLines(const ReportFont& font, const QString& text, double widthMm);

} // namespace ReportPainter

// Reports as PDF files.
namespace ReportPdf {

// The report as PDF bytes (1200 dpi, fonts embedded, bars and rules as vector rectangles), with text maps
// that give back the Thai text as typed (PdfTextMap). Empty when painting fails.
QByteArray bytes(const Report& report);
// The same as Qt draws it, text maps untouched (to compare the pages' looks with).
QByteArray bytesAsDrawn(const Report& report);
// Writes the PDF whole or not at all (QSaveFile); false with a Thai message in *error.
bool write(const Report& report, const QString& path, QString* error);

} // namespace ReportPdf
