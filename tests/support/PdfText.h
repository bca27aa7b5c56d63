#pragma once

#include <QString>
#include <QStringList>

// Reading back what a PDF shows, for tests.
//
// Qt builds a PDF's text map from the font's character map, and the TLWG fonts map their shifted Thai
// marks to private-use code points; sara am comes back as nikhahit (+ tone mark) + sara aa, and some
// fonts make pdftotext put blanks inside words. normalize() undoes all that, on both sides of a
// comparison: the private-use code points become the characters their glyph names say, nikhahit + marks
// + sara aa become marks + sara am, marks are put in canonical order and blanks are dropped.
namespace PdfText {

QString normalize(const QString& text);
// The text of a PDF (one page, or all pages for page 0) as `pdftotext -raw` gives it, normalized.
// Empty when pdftotext fails.
QString read(const QString& pdfPath, int page = 0);
// True when the PDF's (normalized) text holds the (normalized) expected text.
bool contains(const QString& pdfPath, const QString& expected, int page = 0);
// The font names `pdffonts` lists for the PDF, with the subset prefix ("ABCDEF+") taken off.
QStringList fonts(const QString& pdfPath);
// The symbols zbarimg finds on a page rasterised by pdftoppm at the given resolution, as
// "CODE-128:data" texts.
QStringList barcodes(const QString& pdfPath, int page = 1, int dpi = 300);
// The data of the QR codes zbarimg finds on a page (at 300 dpi).
QStringList qrCodes(const QString& pdfPath, int page = 1);
// Rasterises one page to a PNG (pdftoppm); false when it fails.
bool toPng(const QString& pdfPath, const QString& pngPath, int page = 1, int dpi = 150);

} // namespace PdfText
