#include "printing/ThaiFonts.h"

#include <QFontDatabase>
#include <QHash>

namespace ThaiFonts {

namespace {

// Layout font -> TLWG font and size factor. Looped serif faces (Angsana, Eucrosia, Freesia, Iris, Jasmine,
// Lily) go to Kinnari or Norasi, the sans faces (Browallia, Cordia, Dillenia, Kodchiang) to Garuda, the
// screen fonts (Tahoma, MS Sans Serif, Microsoft Sans Serif) to Loma and Waree, the Latin ones to the
// TLWG face of the same kind.
const QHash<QString, Match>& table()
{
    constexpr double office = 0.65; // the New/UPC faces
    static const QHash<QString, Match> t = {
        {QStringLiteral("angsana new"), {QStringLiteral("Kinnari"), office}},
        {QStringLiteral("angsanaupc"), {QStringLiteral("Kinnari"), office}},
        {QStringLiteral("eucrosiaupc"), {QStringLiteral("Norasi"), office}},
        {QStringLiteral("freesiaupc"), {QStringLiteral("Norasi"), office}},
        {QStringLiteral("irisupc"), {QStringLiteral("Norasi"), office}},
        {QStringLiteral("jasmineupc"), {QStringLiteral("Kinnari"), office}},
        {QStringLiteral("lilyupc"), {QStringLiteral("Kinnari"), office}},
        {QStringLiteral("th sarabun new"), {QStringLiteral("Laksaman"), office}},
        {QStringLiteral("th sarabunpsk"), {QStringLiteral("Laksaman"), office}},
        {QStringLiteral("times new roman"), {QStringLiteral("Norasi"), 1.0}},
        {QStringLiteral("browallia new"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("browalliaupc"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("browallia"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("cordia new"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("cordiaupc"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("dilleniaupc"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("kodchiangupc"), {QStringLiteral("Garuda"), office}},
        {QStringLiteral("arial"), {QStringLiteral("Garuda"), 1.0}},
        {QStringLiteral("tahoma"), {QStringLiteral("Loma"), 1.0}},
        {QStringLiteral("ms sans serif"), {QStringLiteral("Waree"), 1.0}},
        {QStringLiteral("microsoft sans serif"), {QStringLiteral("Waree"), 1.0}},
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

bool isInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace ThaiFonts
