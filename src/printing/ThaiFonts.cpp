#include "printing/ThaiFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace ThaiFonts {

namespace {

// Layout font -> TLWG font and size factor.
//
// The factor makes a line of Thai office text (Thai words with blanks and digits) as wide in the TLWG face
// as in the face the layout names, measured from the advance widths of both (per em, at one size), so that
// a text fits the box the layout drew for it. The family is the TLWG face of the same kind (looped serif,
// looped sans, loopless) whose Thai letter height at that factor is closest: within 2 % for Angsana,
// Eucrosia, Browallia and Sarabun, 4 % for Cordia (the TLWG font package's own substitution rules give
// 0.67 for Angsana, 0.68 for Browallia and 0.66 for TH Sarabun by the height of BO BAIMAI, which agrees;
// Sarabun gives exactly 0.665 because Laksaman is TH Sarabun scaled by 150.42 %). The Latin faces map to
// the TLWG face with their metrics.
const QHash<QString, Match>& table()
{
    static const QHash<QString, Match> t = {
        {QStringLiteral("angsana new"), {QStringLiteral("Kinnari"), 0.661}},
        {QStringLiteral("angsanaupc"), {QStringLiteral("Kinnari"), 0.661}},
        {QStringLiteral("eucrosiaupc"), {QStringLiteral("Norasi"), 0.711}},
        {QStringLiteral("freesiaupc"), {QStringLiteral("Norasi"), 0.732}},
        {QStringLiteral("irisupc"), {QStringLiteral("Norasi"), 0.665}},
        {QStringLiteral("jasmineupc"), {QStringLiteral("Waree"), 0.670}},
        {QStringLiteral("lilyupc"), {QStringLiteral("Laksaman"), 0.596}},
        {QStringLiteral("kodchiangupc"), {QStringLiteral("Laksaman"), 0.637}},
        {QStringLiteral("dilleniaupc"), {QStringLiteral("Laksaman"), 0.615}},
        {QStringLiteral("th sarabun new"), {QStringLiteral("Laksaman"), 0.665}},
        {QStringLiteral("th sarabunpsk"), {QStringLiteral("Laksaman"), 0.665}},
        {QStringLiteral("browallia new"), {QStringLiteral("Garuda"), 0.678}},
        {QStringLiteral("browalliaupc"), {QStringLiteral("Garuda"), 0.678}},
        {QStringLiteral("browallia"), {QStringLiteral("Garuda"), 0.678}},
        {QStringLiteral("cordia new"), {QStringLiteral("Garuda"), 0.657}},
        {QStringLiteral("cordiaupc"), {QStringLiteral("Garuda"), 0.657}},
        // The screen fonts: Thai and digits as wide as Tahoma in Garuda, as Microsoft Sans Serif (what
        // Windows draws for MS Sans Serif) in Waree.
        {QStringLiteral("tahoma"), {QStringLiteral("Garuda"), 0.979}},
        {QStringLiteral("ms sans serif"), {QStringLiteral("Waree"), 0.851}},
        {QStringLiteral("microsoft sans serif"), {QStringLiteral("Waree"), 0.851}},
        // Norasi's Latin letters are Times, Garuda's Helvetica, Tlwg Mono's Courier.
        {QStringLiteral("times new roman"), {QStringLiteral("Norasi"), 1.0}},
        {QStringLiteral("arial"), {QStringLiteral("Garuda"), 1.0}},
        {QStringLiteral("courier new"), {QStringLiteral("Tlwg Mono"), 1.0}},
        // The TLWG names themselves stay what they are.
        {QStringLiteral("kinnari"), {QStringLiteral("Kinnari"), 1.0}},
        {QStringLiteral("norasi"), {QStringLiteral("Norasi"), 1.0}},
        {QStringLiteral("garuda"), {QStringLiteral("Garuda"), 1.0}},
        {QStringLiteral("loma"), {QStringLiteral("Loma"), 1.0}},
        {QStringLiteral("waree"), {QStringLiteral("Waree"), 1.0}},
        {QStringLiteral("laksaman"), {QStringLiteral("Laksaman"), 1.0}},
        {QStringLiteral("umpush"), {QStringLiteral("Umpush"), 1.0}},
        {QStringLiteral("sawasdee"), {QStringLiteral("Sawasdee"), 1.0}},
        {QStringLiteral("tlwg mono"), {QStringLiteral("Tlwg Mono"), 1.0}},
    };
    return t;
}

} // namespace

QString defaultSans()
{
    return QStringLiteral("Garuda");
}
QString defaultSerif()
{
    return QStringLiteral("Norasi");
}

Match match(const QString& layoutFamily)
{
    return table().value(layoutFamily.trimmed().toLower(), Match{defaultSans(), 1.0});
}

QString familyFor(const QString& layoutFamily)
{
    return match(layoutFamily).family;
}

QFont font(const ReportFont& f, double deviceDpi, double deviceLogicalDpi)
{
    const Match m = match(f.family);
    QFont q(m.family);
    const double scale = deviceLogicalDpi > 0 ? deviceDpi / deviceLogicalDpi : 1.0;
    q.setPointSizeF(f.pointSize * m.scale * scale);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Outlines as designed: hinting would move glyphs differently on screen, paper and PDF.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(true);
    return q;
}

QFont font(const ReportFont& f)
{
    return font(f, 1.0, 1.0);
}

namespace {

// Texts are measured at the resolution the PDF is written at, on an image of that resolution.
constexpr double measuringDpi = 1200;

QFontMetricsF measuringMetrics(const ReportFont& f)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(measuringDpi / mmPerInch * 1000));
        image.setDotsPerMeterY(qRound(measuringDpi / mmPerInch * 1000));
        return image;
    }();
    return QFontMetricsF(font(f, measuringDpi, device.logicalDpiY()), &device);
}

} // namespace

double textWidthMm(const ReportFont& f, const QString& text)
{
    return measuringMetrics(f).horizontalAdvance(text) * mmPerInch / measuringDpi;
}

double lineHeightMm(const ReportFont& f)
{
    return measuringMetrics(f).lineSpacing() * mmPerInch / measuringDpi;
}

double ascentMm(const ReportFont& f)
{
    return measuringMetrics(f).ascent() * mmPerInch / measuringDpi;
}

double descentMm(const ReportFont& f)
{
    return measuringMetrics(f).descent() * mmPerInch / measuringDpi;
}

bool isInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

int addFonts(const QString& folder)
{
    int added = 0;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name))
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0)
            ++added;
    return added;
}

} // namespace ThaiFonts
