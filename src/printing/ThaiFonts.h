#pragma once

#include "printing/Report.h"

#include <QFont>
#include <QString>

// The one place that maps the fonts a layout names (the Thai office fonts the layouts were drawn with)
// to the installed TLWG fonts closest to them in width and height. Every measuring and painting goes
// through here.
namespace ThaiFonts {

// What a layout's font becomes: the TLWG family and the factor on its point size. The Thai office faces
// with "New"/"UPC" names are drawn small for their size (16 points there reads like 10 to 11 points of
// a screen font), the TLWG faces at the size of their Latin letters, so those sizes are scaled down until
// a line of Thai text is as wide as in the named face.
struct Match {
    QString family;
    double scale = 1.0;
};
Match match(const QString& layoutFamily);
// The TLWG family for a layout's family name; names it does not know get the default sans font.
QString familyFor(const QString& layoutFamily);
// The default families: sans (forms, slips, cards) and serif (documents).
QString defaultSans();
QString defaultSerif();
// A QFont for the report font at its point size, for a device of the given resolution (points are
// scaled so that the size is right whatever the device's own logical resolution is).
QFont font(const ReportFont& font, double deviceDpi, double deviceLogicalDpi);
// The same for a device whose logical resolution is its real one (PDF writer, printer, image).
QFont font(const ReportFont& font);
// The width of a one-line text in the report font, in millimetres, as the PDF and the printer draw it.
double textWidthMm(const ReportFont& font, const QString& text);
// The distance from one line to the next in the report font, in millimetres.
double lineHeightMm(const ReportFont& font);
// The height above the baseline of a line in the report font (the top of the line to its baseline) and
// the depth below it, in millimetres.
double ascentMm(const ReportFont& font);
double descentMm(const ReportFont& font);
// True when the family is installed; fontconfig would otherwise substitute another one silently.
bool isInstalled(const QString& family);
// Adds the font files (*.ttf, *.otf) of a folder for this process: the TLWG fonts that the Windows
// installer puts beside the program, since Windows has none of them. Returns how many were added.
int addFonts(const QString& folder);

} // namespace ThaiFonts
